#include "form.h"

#include "accesskeys.h"
#include "controls.h"
#include "dberror.h"
#include "transaction.h"
#include "dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <exception>

namespace {

QHash<QString, Form *> &registry()
{
    static QHash<QString, Form *> forms;
    return forms;
}

QPointer<QMdiArea> g_area;

} // namespace

/// The main window active again after a window of its own (the preview) was: the area
/// reports no newly activated child, since its active one never changed, so the active
/// child is told here that it is the active window again.
class FormActivation : public QObject
{
public:
    static void install()
    {
        static QPointer<FormActivation> filter;
        if (!filter && qApp) {
            filter = new FormActivation;
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && g_area && watched == g_area->window())
            if (QMdiSubWindow *s = g_area->activeSubWindow())
                if (auto *f = qobject_cast<Form *>(s->widget()))
                    f->activated();
        return false;
    }
};

namespace {

/// The frame of a window inside the main window. Qt gives the focus of a click to the
/// nearest widget under it that takes click focus; a button takes none (its press handler
/// runs MouseDown and then takes the focus), so without this the frame would take it, and
/// the box being left would run its LostFocus before the button's MouseDown. A press on
/// the frame itself (its title bar or border) still brings the window forward. Nor does
/// Tab stop on the frame: a frame that took the focus from Tab would move it on to the
/// next control each time the window is activated again.
class FormFrame : public QMdiSubWindow
{
public:
    FormFrame()
    {
        setFocusPolicy(Qt::NoFocus);
        // Qt gives an activated frame the focus it remembered when the frame was last left
        // by another window, even when the collector has since moved on inside it (a press
        // on a box brings the frame forward without that memory being used, so it stays):
        // the box last left inside the frame takes the focus instead, before Qt looks.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && isAncestorOf(now))
                m_lastFocus = now;
        });
        connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
            QWidget *w = m_lastFocus;
            if (w && !isAncestorOf(QApplication::focusWidget()) && w->isEnabled() && w->isVisible() &&
                w->focusPolicy() != Qt::NoFocus)
                w->setFocus(Qt::OtherFocusReason);
        });
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (QMdiArea *area = mdiArea(); area && area->activeSubWindow() != this)
            area->setActiveSubWindow(this);
        QMdiSubWindow::mousePressEvent(e);
    }

private:
    QPointer<QWidget> m_lastFocus;
};
QPointer<Form> g_background;
int g_handlerDepth = 0;

std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void place(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

Form::Form(Placement placement) : QWidget(nullptr), m_placement(placement)
{
    // The forms' font, never the desktop's; each control sets its own as well.
    controls::setOwnFont(this, controls::formFont());
    accesskeys::install();
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (placement == Placement::TopLevel)
        setWindowFlag(Qt::Window, true);
}

Form::~Form()
{
    if (!m_className.isEmpty() && registry().value(m_className) == this)
        registry().remove(m_className);
}

QWidget *Form::frameWidget() const
{
    return m_sub ? static_cast<QWidget *>(m_sub.data()) : const_cast<Form *>(this);
}

double Form::Width() const
{
    return twips(frameWidget()->width());
}
double Form::Height() const
{
    return twips(frameWidget()->height());
}
double Form::Left() const
{
    return twips(frameWidget()->x());
}
double Form::Top() const
{
    return twips(frameWidget()->y());
}
void Form::setWidth(double t)
{
    frameWidget()->resize(std::max(1, px(t)), frameWidget()->height());
}
void Form::setHeight(double t)
{
    frameWidget()->resize(frameWidget()->width(), std::max(1, px(t)));
}
void Form::setLeft(double t)
{
    frameWidget()->move(px(t), frameWidget()->y());
}
void Form::setTop(double t)
{
    frameWidget()->move(frameWidget()->x(), px(t));
}

void Form::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (m_sub)
        m_sub->setWindowTitle(caption);
}

void Form::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_className = QString::fromLatin1(metaObject()->className());
    registry().insert(m_className, this);
    if (m_placement == Placement::Child && g_area) {
        m_sub = new FormFrame;
        m_sub->setWidget(this);
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->setWindowTitle(windowTitle());
        m_sub->resize(size());
        m_sub->installEventFilter(this);
        g_area->addSubWindow(m_sub);
        connect(g_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == m_sub) {
                activated();
            } else {
                m_active = false;
            }
        });
    }
    // A window that could not load is not left half-built on the screen: it closes.
    bool complete = false;
    try {
        complete = runHandler([this] { Form_Load(); });
    } catch (...) {
        finishUnload();
        throw;
    }
    if (!complete)
        finishUnload();
}

void Form::Show()
{
    load();
    if (!isLoaded())
        return;
    QWidget *frame = frameWidget();
    frame->show();
    show();
    m_shown = true;
    frame->raise();
    if (m_sub && g_area) {
        g_area->setActiveSubWindow(m_sub);
    } else {
        frame->activateWindow();
    }
    activated();
}

void Form::ShowModal()
{
    load();
    if (!isLoaded())
        return;
    setWindowModality(Qt::ApplicationModal);
    Show();
    if (isLoaded())
        dialogs().runModal(*this);
}

void Form::Refresh()
{
    if (isLoaded())
        repaint();
}

void Form::SetFocus()
{
    if (!isLoaded())
        return;
    frameWidget()->activateWindow();
    QWidget *w = focusWidget();
    if (!w || !w->isEnabled() || !w->isVisibleTo(this)) {
        // The first control of this window's own tab order. Qt's next child is the one
        // after wherever the focus is now, which may be in another window.
        w = nullptr;
        for (QWidget *c = nextInFocusChain(); c && c != this && !w; c = c->nextInFocusChain())
            if (isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisibleTo(this))
                w = c;
    }
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void Form::disableKeepingFocus(QWidget *container, QWidget *heir)
{
    // The window's own focus widget: while a message box is up it is not the application's.
    QWidget *focus = window()->focusWidget();
    const bool held = focus && (focus == container || container->isAncestorOf(focus));
    container->setEnabled(false);
    if (held && heir->isEnabled())
        heir->setFocus(Qt::OtherFocusReason);
}

void Form::Hide()
{
    frameWidget()->hide();
}

void Form::Unload()
{
    if (!m_loaded || m_unloading)
        return;
    bool cancel = false;
    runHandler([this, &cancel] { Form_Unload(cancel); });
    // Code that unloads a form does not take no for an answer.
    finishUnload();
}

void Form::finishUnload()
{
    m_unloading = true;
    if (registry().value(m_className) == this)
        registry().remove(m_className);
    m_closingFromUnload = true;
    if (m_sub) {
        if (g_area && g_area->activeSubWindow() == m_sub)
            activateNextInFront();
        m_sub->hide();
        if (g_area)
            g_area->removeSubWindow(m_sub);
        m_sub->deleteLater();
    }
    hide();
    emit unloaded();
    deleteLater();
}

void Form::activateNextInFront()
{
    // The window in front of the rest takes over, as on the original platform. Left to
    // itself, the area would activate the next window in creation order and raise it:
    // the background, opened first, would then cover every other window.
    const QList<QMdiSubWindow *> stack = g_area->subWindowList(QMdiArea::StackingOrder);
    QMdiSubWindow *background = g_background ? g_background->m_sub.data() : nullptr;
    QMdiSubWindow *next = nullptr;
    for (auto it = stack.crbegin(); it != stack.crend() && !next; ++it)
        if (*it != m_sub && *it != background && (*it)->isVisible())
            next = *it;
    if (!next && background && background != m_sub && background->isVisible())
        next = background;
    if (next)
        g_area->setActiveSubWindow(next);
}

void Form::centreOnBackground()
{
    if (!g_background)
        return;
    // A form larger than the background stays at its top-left corner, where all of it
    // can be reached.
    setLeft(std::max(0.0, (g_background->Width() - Width()) / 2));
    setTop(std::max(0.0, (g_background->Height() - Height()) / 2));
}

void Form::centreOnMainWindow(double above)
{
    QWidget *main = g_area ? g_area->window() : nullptr;
    if (!main)
        return;
    const QRect outer = main->frameGeometry();
    double left = (twips(outer.width()) - Width()) / 2;
    double top = (twips(outer.height()) - Height()) / 2 - above;
    // A child window's place is inside the document area; a top-level one's on the screen.
    if (isTopLevelForm()) {
        left += twips(outer.x());
        top += twips(outer.y());
    }
    setLeft(std::max(0.0, left));
    setTop(std::max(0.0, top));
}

bool Form::runHandler(const std::function<void()> &handler, bool isolated)
{
    if (g_handlerDepth > 0 && !isolated) {
        // Nested inside another handler: the outermost one reports.
        handler();
        return true;
    }
    struct Depth
    {
        Depth() { ++g_handlerDepth; }
        ~Depth() { --g_handlerDepth; }
    };
    QString error;
    const long long failedWrites = db::Transaction::failedWrites();
    try {
        Depth d;
        handler();
        return true;
    } catch (const db::DbError &e) {
        // A write the error unwound was rolled back; without one, it was a read that failed.
        error = errorMessage(e, db::Transaction::failedWrites() != failedWrites ? Failed::Write : Failed::Read);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("An unexpected error occurred.");
    }
    reportError(Caption(), error);
    return false;
}

QString Form::busyMessage()
{
    return QStringLiteral("Another workstation is busy with the database and did not finish in time. Nothing was "
                          "written: try again in a moment.");
}

QString Form::errorMessage(const db::DbError &e, Failed failed)
{
    if (e.isBusy())
        return busyMessage();
    if (e.isTooLong())
        return e.context();
    if (e.isCommitUnknown())
        return QStringLiteral("The connection to the Tax Collector database was lost as the work was being saved, "
                              "and it could not be opened again: whether it was saved is not known. Look it up "
                              "again once the database can be reached.");
    const bool write = failed == Failed::Write;
    const QString place = QDir::toNativeSeparators(e.place());
    if (e.isStatementTimeout())
        return QStringLiteral("The database server stopped this work at its own time limit for one statement (its "
                              "setting statement_timeout), %1. That limit needs to be longer, or none.")
            .arg(write ? QStringLiteral("so nothing was written") : QStringLiteral("so it could not be read"));
    // 08001: the connection could not be opened again. The driver's own lines stay out of
    // the box; the server (or the folder) is named instead.
    if (e.state() == u"08001") {
        const QString where = place.isEmpty()     ? QString()
                              : e.placeIsServer() ? QStringLiteral(" on the server %1").arg(place)
                                                  : QStringLiteral(" in %1").arg(place);
        const QString text = e.text();
        if (e.placeIsServer() &&
            (text.contains(u"password authentication failed") || text.contains(u"no pg_hba.conf entry")))
            return QStringLiteral("The server%1 refused the Tax Collector database's log-on, so %2. The data source's "
                                  "password (the setting DataSourcePassword) or the server's access rules need "
                                  "mending.")
                .arg(place.isEmpty() ? QString() : QStringLiteral(" ") + place,
                     write ? QStringLiteral("nothing was written") : QStringLiteral("it could not be read"));
        return (write ? QStringLiteral("The Tax Collector database%1 cannot be reached, and nothing was written. Try "
                                       "again in a moment.")
                      : QStringLiteral("The Tax Collector database%1 cannot be reached, so it could not be read. Try "
                                       "again in a moment."))
            .arg(where);
    }
    // A full disk, a disk error, a database the engine may not write: where, and that
    // nothing of the work was saved (the transaction went back whole).
    if (e.isDiskFull() || e.isDiskError() || e.isReadOnly()) {
        const bool server = e.placeIsServer();
        const QString reason = !server           ? e.diskReason()
                               : e.isDiskFull()  ? QStringLiteral("no space is left on its disk")
                               : e.isDiskError() ? e.diskReason()
                                                 : QStringLiteral("the server takes no writes to it");
        if (write || e.isReadOnly()) {
            const QString where = place.isEmpty() ? QString()
                                  : server        ? QStringLiteral(" on the server %1").arg(place)
                                                  : QStringLiteral(" to %1").arg(place);
            return QStringLiteral("The Tax Collector database could not be written%1: %2. Nothing was saved.")
                .arg(where, reason);
        }
        const QString where = place.isEmpty() ? QString()
                              : server        ? QStringLiteral(" on the server %1").arg(place)
                                              : QStringLiteral(" in %1").arg(place);
        return QStringLiteral("The Tax Collector database%1 could not be read: %2.").arg(where, reason);
    }
    if (e.isConnectionLost())
        return (write ? QStringLiteral("The connection to the Tax Collector database was lost, and nothing was "
                                       "written.")
                      : QStringLiteral("The connection to the Tax Collector database was lost while it was being "
                                       "read.")) +
               QStringLiteral(" The program connects again with your next step: try it again then.");
    return QString::fromUtf8(e.what());
}

void Form::reportError(const QString &title, const QString &text)
{
    for (const auto &c : cleanups())
        c();
    MsgBox(text, mb::Critical, title);
}

void Form::setDocumentArea(QMdiArea *area)
{
    g_area = area;
    // The area behind the windows takes no click focus either, for the same reason.
    if (area) {
        area->setFocusPolicy((area->focusPolicy() & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
        FormActivation::install();
    }
}

QMdiArea *Form::documentArea()
{
    return g_area;
}

void Form::setBackground(Form *background)
{
    g_background = background;
}

void Form::addErrorCleanup(std::function<void()> cleanup)
{
    cleanups().push_back(std::move(cleanup));
}

Form *Form::loadedForm(const char *className)
{
    Form *f = registry().value(QString::fromLatin1(className));
    return f && f->isLoaded() ? f : nullptr;
}

Form *Form::activeForm()
{
    if (g_area)
        if (QMdiSubWindow *s = g_area->activeSubWindow())
            if (auto *f = qobject_cast<Form *>(s->widget()))
                return f->isLoaded() ? f : nullptr;
    if (auto *f = qobject_cast<Form *>(QApplication::activeWindow()))
        return f->isLoaded() ? f : nullptr;
    return nullptr;
}

QList<Form *> Form::loadedForms()
{
    QList<Form *> out;
    for (Form *f : registry())
        if (f->isLoaded())
            out << f;
    return out;
}

void Form::activated()
{
    if (m_active || !isLoaded())
        return;
    m_active = true;
    // Other forms are no longer the active one; a box that only tells the collector to
    // wait leaves the window it waits over active.
    if (!m_leavesOthersActive)
        for (Form *f : registry())
            if (f != this)
                f->m_active = false;
    runHandler([this] { Form_Activate(); });
}

bool Form::eventFilter(QObject *watched, QEvent *e)
{
    // The background stays behind every other child window, also when it is activated.
    // The event's type first: a sub-window being destroyed still sends events, and is
    // no longer a QMdiSubWindow to compare with.
    if (e->type() == QEvent::ZOrderChange && this == g_background && g_area && watched == m_sub) {
        const QList<QMdiSubWindow *> stack = g_area->subWindowList(QMdiArea::StackingOrder);
        if (!stack.isEmpty() && stack.first() != m_sub)
            m_sub->lower();
    }
    return QWidget::eventFilter(watched, e);
}

bool Form::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (!m_sub)
            activated();
        break;
    case QEvent::WindowDeactivate:
        if (!m_sub)
            m_active = false;
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_loaded && !m_unloading)
        runHandler([this] { Form_Resize(); });
}

void Form::closeEvent(QCloseEvent *e)
{
    if (m_closingFromUnload || !m_loaded || m_unloading) {
        e->accept();
        return;
    }
    bool cancel = false;
    runHandler([this, &cancel] { Form_Unload(cancel); });
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    finishUnload();
}

void Form::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_default && m_default->isEnabled() &&
        m_default->isVisible()) {
        m_default->pressFromKeyboard();
        return;
    }
    if (e->key() == Qt::Key_Escape && m_cancel && m_cancel->isEnabled() && m_cancel->isVisible()) {
        m_cancel->pressFromKeyboard();
        return;
    }
    QWidget::keyPressEvent(e);
}
