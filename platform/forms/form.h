#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "storedtext.h"

#include <functional>
#include <vector>

class QMdiArea;
namespace db {
class DbError;
}
class QMdiSubWindow;
class CommandButton;

/// 1440 twips are an inch; a screen pixel is 15 twips at 96 dpi.
constexpr int TwipsPerPixel = 15;
inline int px(double twips)
{
    return int(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}
inline double twips(int pixels)
{
    return double(pixels) * TwipsPerPixel;
}
/// Places a widget by twips.
void place(QWidget *w, double left, double top, double width, double height);

/// A window of the program. Each form class has one default instance, reached
/// through instance<T>(): using a form loads it (its Form_Load runs once), Show()
/// shows it or brings it forward, Unload() closes it; the next use loads it afresh.
/// A form is a child of the main window's document area unless made top-level.
class Form : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { Child, TopLevel };
    explicit Form(Placement placement = Placement::Child);
    ~Form() override;

    // Size and position in twips, as the forms lay themselves out.
    double Width() const;
    double Height() const;
    double Left() const;
    double Top() const;
    void setWidth(double twips);
    void setHeight(double twips);
    void setLeft(double twips);
    void setTop(double twips);
    /// Width and height of the area inside the borders.
    double ScaleWidth() const { return twips(width()); }
    double ScaleHeight() const { return twips(height()); }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption);

    /// Loads the form when needed, shows it modeless and brings it to the front.
    void Show();
    /// Loads and shows the form as a modal dialog; returns when it has unloaded.
    void ShowModal();
    void Refresh();
    void SetFocus();
    /// Runs Form_Unload, closes the window and releases it (later, so a handler may unload its own form).
    void Unload();
    void Hide();

    bool isLoaded() const { return m_loaded && !m_unloading; }
    bool isTopLevelForm() const { return m_placement == Placement::TopLevel; }
    /// The frame the form shows in: its document sub-window, or itself.
    QWidget *frameWidget() const;

    /// The boxes the form writes to columns, by their labels: what it checks with
    /// storableBoxes before it writes. None for a form that stores no typed text.
    virtual std::vector<StoredBox> storedBoxes() const { return {}; }

    /// The default and cancel buttons: Enter and Escape press them.
    void setDefaultButton(CommandButton *b) { m_default = b; }
    void setCancelButton(CommandButton *b) { m_cancel = b; }

    /// Disables a container of this form. The focus it held goes to heir, a control of
    /// this form: left to Qt it would be cleared, and the next activation of the main
    /// window would hand it to the first control of another window.
    void disableKeepingFocus(QWidget *container, QWidget *heir);

    /// The placement on the background form: centred on its width and height.
    void centreOnBackground();
    /// Centred on the main window's outer width and height (its frame included), raised
    /// the given twips above the centre.
    void centreOnMainWindow(double above = 0);

    /// Runs an event handler: errors that reach it are rolled back and reported
    /// (nested handlers let errors pass to the outermost one). An isolated run always
    /// catches: Qt delivered the event, and errors must not unwind through Qt. False
    /// when the handler ended with an error that was reported.
    bool runHandler(const std::function<void()> &handler, bool isolated = false);
    /// The error report of a handler boundary: cleanups, then a critical message.
    static void reportError(const QString &title, const QString &text);
    /// What the report says when the wait for another workstation's lock ran out.
    static QString busyMessage();
    /// What failed when a database error reached a handler: a read (a lookup, a report),
    /// or a write, whose transaction the error rolled back.
    enum class Failed { Read, Write };
    /// What the report says for a database error: the program's words for a busy wait
    /// that ran out, a text too long for its column and a lost connection (a write saying
    /// that nothing was written, a read that it could not be read), else the error's own
    /// text.
    static QString errorMessage(const db::DbError &e, Failed failed = Failed::Write);

    /// The main window's document area, where child forms open (nullptr: top-level).
    static void setDocumentArea(QMdiArea *area);
    static QMdiArea *documentArea();
    /// The form that child forms centre on (the background form).
    static void setBackground(Form *background);
    /// Work every error report does first: roll back, abort print jobs.
    static void addErrorCleanup(std::function<void()> cleanup);
    /// The loaded form of a class name, or nullptr.
    static Form *loadedForm(const char *className);
    /// The active child form of the document area (or the active top-level form).
    static Form *activeForm();
    /// Every loaded form.
    static QList<Form *> loadedForms();

    /// Loads the form: Form_Load runs once. instance<T>() calls it.
    void load();

signals:
    void unloaded();

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    /// Set cancel to keep the form open (only when the user closes it).
    virtual void Form_Unload(bool &cancel) { (void)cancel; }

    /// A window shown over another that stays the active one (a wait box): the window
    /// under it is not activated again when it closes.
    void setLeavesOthersActive(bool leaves) { m_leavesOthersActive = leaves; }

    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    friend class FormActivation;
    void activated();
    void finishUnload();
    /// Before the active child window goes: the one in front of the others becomes active.
    void activateNextInFront();

    Placement m_placement;
    QString m_className; ///< the name it is registered under (metaObject() is Form's in ~Form)
    QPointer<QMdiSubWindow> m_sub;
    CommandButton *m_default = nullptr;
    CommandButton *m_cancel = nullptr;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_active = false;
    bool m_leavesOthersActive = false;
    bool m_shown = false;
    bool m_closingFromUnload = false;
};

/// The default instance of a form class: loaded on first use.
template <class T> T &instance()
{
    if (Form *f = Form::loadedForm(T::staticMetaObject.className()))
        return *static_cast<T *>(f);
    T *f = new T();
    f->setObjectName(QString::fromLatin1(T::staticMetaObject.className()));
    f->load();
    return *f;
}

/// Whether the default instance of a form class is loaded.
template <class T> bool isLoaded()
{
    return Form::loadedForm(T::staticMetaObject.className()) != nullptr;
}
