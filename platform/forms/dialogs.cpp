#include "dialogs.h"

#include "form.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// The buttons of a box style, with the answer each gives.
struct BoxButton
{
    QMessageBox::StandardButton qt;
    int code;
};

QList<BoxButton> boxButtons(int style)
{
    switch (mb::buttonsOf(style)) {
    case mb::OKCancel: return {{QMessageBox::Ok, mb::OK}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::AbortRetryIgnore:
        return {{QMessageBox::Abort, mb::Abort}, {QMessageBox::Retry, mb::Retry}, {QMessageBox::Ignore, mb::Ignore}};
    case mb::YesNoCancel: return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::YesNo: return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}};
    case mb::RetryCancel: return {{QMessageBox::Retry, mb::Retry}, {QMessageBox::Cancel, mb::Cancel}};
    default: return {{QMessageBox::Ok, mb::OK}};
    }
}

/// A message box at least as wide as its title as the window manager draws it: Qt
/// sizes the box for the title in the application's font, which is the forms' small
/// one, so the window manager cut the title short.
class TitledMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sets its own fixed size again whenever the text or the layout changes.
    void resizeEvent(QResizeEvent *e) override
    {
        QMessageBox::resizeEvent(e);
        widen();
    }
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        widen();
    }

private:
    void widen()
    {
        if (!isVisible())
            return;
        const int need = messageBoxTitleWidth(windowTitle(), this);
        if (width() >= need)
            return;
        QLayout *l = layout();
        const int h = l && l->hasHeightForWidth() ? std::max(l->totalHeightForWidth(need), l->totalMinimumSize().height())
                                                  : height();
        setFixedSize(need, h);
    }
};

class QtDialogs : public DialogService
{
public:
    int message(const QString &text, int style, const QString &title) override
    {
        const std::unique_ptr<QMessageBox> box = messageBox(text, style, title, QApplication::activeWindow());
        const int r = box->exec();
        const QList<BoxButton> buttons = boxButtons(style);
        for (const BoxButton &b : buttons)
            if (b.qt == r)
                return b.code;
        return buttons.size() > 1 && mb::buttonsOf(style) != mb::YesNo ? mb::Cancel : buttons.last().code;
    }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        const QString t = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                                defaultText, &ok);
        return ok ? t : QString();
    }

    void longText(const QString &text, const QString &caption) override
    {
        QDialog d(QApplication::activeWindow());
        d.setWindowTitle(caption);
        auto *layout = new QVBoxLayout(&d);
        auto *view = new QPlainTextEdit(text, &d);
        view->setReadOnly(true);
        view->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
        view->setMinimumSize(640, 400);
        layout->addWidget(view);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        layout->addWidget(buttons);
        d.exec();
    }

    void runModal(Form &form) override
    {
        QEventLoop loop;
        QObject::connect(&form, &Form::unloaded, &loop, &QEventLoop::quit);
        if (form.isLoaded())
            loop.exec();
    }
};

QtDialogs &qtDialogs()
{
    static QtDialogs d;
    return d;
}

DialogService *g_service = nullptr;

QString buttonName(int code)
{
    switch (code) {
    case mb::OK: return QStringLiteral("OK");
    case mb::Cancel: return QStringLiteral("Cancel");
    case mb::Yes: return QStringLiteral("Yes");
    case mb::No: return QStringLiteral("No");
    default: return QString::number(code);
    }
}

int firstButton(int style)
{
    switch (mb::buttonsOf(style)) {
    case mb::OKCancel: return mb::OK;
    case mb::AbortRetryIgnore: return mb::Abort;
    case mb::YesNoCancel:
    case mb::YesNo: return mb::Yes;
    case mb::RetryCancel: return mb::Retry;
    default: return mb::OK;
    }
}

} // namespace

int messageBoxTitleWidth(const QString &title, const QWidget *box)
{
    // Window managers draw titles in the desktop's title font, mostly bold, between an
    // icon and up to three buttons of about the title's height.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics fm(font);
    const int want = fm.horizontalAdvance(title) + 7 * fm.height();
    const QScreen *screen = box ? box->screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(want, screen->availableGeometry().width()) : want;
}

std::unique_ptr<QMessageBox> messageBox(const QString &text, int style, const QString &title, QWidget *parent)
{
    auto box = std::make_unique<TitledMessageBox>(parent);
    box->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box->setText(text);
    switch (mb::iconOf(style)) {
    case mb::Critical: box->setIcon(QMessageBox::Critical); break;
    case mb::Question: box->setIcon(QMessageBox::Question); break;
    case mb::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case mb::Information: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    const QList<BoxButton> buttons = boxButtons(style);
    QMessageBox::StandardButtons all;
    for (const BoxButton &b : buttons)
        all |= b.qt;
    box->setStandardButtons(all);
    box->setDefaultButton(buttons.first().qt);
    return box;
}

DialogService &dialogs()
{
    return g_service ? *g_service : static_cast<DialogService &>(qtDialogs());
}

DialogService *setDialogService(DialogService *service)
{
    DialogService *old = g_service;
    g_service = service;
    return old;
}

int MsgBox(const QString &text, int style, const QString &title)
{
    return dialogs().message(text, style, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return dialogs().input(prompt, title, defaultText);
}

// --- ScriptedDialogs ------------------------------------------------------------

ScriptedDialogs::ScriptedDialogs()
{
    m_previous = setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogService(m_previous);
}

ScriptedDialogs &ScriptedDialogs::answer(int button)
{
    m_answers.append({false, button, QString()});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::type(const QString &text)
{
    m_answers.append({true, 0, text});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::drive(std::function<void(Form &)> driver)
{
    m_drivers.append(std::move(driver));
    return *this;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const ShownBox &b : m_shown)
        out << b.text;
    return out;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_drivers.clear();
    m_shown.clear();
    m_unexpected.clear();
}

int ScriptedDialogs::message(const QString &text, int style, const QString &title)
{
    int code = firstButton(style);
    if (!m_answers.isEmpty() && !m_answers.first().isText)
        code = m_answers.takeFirst().button;
    else
        m_unexpected << title + QStringLiteral(": ") + text;
    m_shown.append({ShownBox::Kind::Message, text, title, style, buttonName(code)});
    return code;
}

QString ScriptedDialogs::input(const QString &prompt, const QString &title, const QString &)
{
    QString typed;
    if (!m_answers.isEmpty() && m_answers.first().isText)
        typed = m_answers.takeFirst().text;
    else
        m_unexpected << title + QStringLiteral(": ") + prompt;
    m_shown.append({ShownBox::Kind::Input, prompt, title, 0, typed});
    return typed;
}

void ScriptedDialogs::longText(const QString &text, const QString &caption)
{
    m_shown.append({ShownBox::Kind::LongText, text, caption, 0, QStringLiteral("OK")});
}

void ScriptedDialogs::runModal(Form &form)
{
    if (m_drivers.isEmpty()) {
        m_unexpected << QStringLiteral("modal: ") + form.objectName();
    } else {
        auto driver = m_drivers.takeFirst();
        driver(form);
    }
    if (form.isLoaded())
        form.Unload();
}
