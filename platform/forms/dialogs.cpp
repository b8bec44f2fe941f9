#include "dialogs.h"

#include "form.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

class QtDialogs : public DialogService
{
public:
    int message(const QString &text, int style, const QString &title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
        box.setText(text);
        switch (mb::iconOf(style)) {
        case mb::Critical: box.setIcon(QMessageBox::Critical); break;
        case mb::Question: box.setIcon(QMessageBox::Question); break;
        case mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case mb::Information: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct B { QMessageBox::StandardButton qt; int code; };
        QList<B> buttons;
        switch (mb::buttonsOf(style)) {
        case mb::OKCancel: buttons = {{QMessageBox::Ok, mb::OK}, {QMessageBox::Cancel, mb::Cancel}}; break;
        case mb::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, mb::Abort}, {QMessageBox::Retry, mb::Retry}, {QMessageBox::Ignore, mb::Ignore}};
            break;
        case mb::YesNoCancel:
            buttons = {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}};
            break;
        case mb::YesNo: buttons = {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}}; break;
        case mb::RetryCancel: buttons = {{QMessageBox::Retry, mb::Retry}, {QMessageBox::Cancel, mb::Cancel}}; break;
        default: buttons = {{QMessageBox::Ok, mb::OK}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const B &b : buttons)
            all |= b.qt;
        box.setStandardButtons(all);
        box.setDefaultButton(buttons.first().qt);
        const int r = box.exec();
        for (const B &b : buttons)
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
