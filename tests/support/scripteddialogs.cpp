/*
 * Answers the program's dialogs from queues filled beforehand and records what was shown. The
 * constructor installs the object as the dialog service and the destructor puts the previous one
 * back, so nested objects must end in reverse order. Message and input boxes share one queue, in
 * order; modal forms draw on a second one.
 */
#include "scripteddialogs.h"

#include "form.h"

namespace {

QString buttonName(int code)
{
    switch (code) {
    case mb::OK:
        return QStringLiteral("OK");
    case mb::Cancel:
        return QStringLiteral("Cancel");
    case mb::Yes:
        return QStringLiteral("Yes");
    case mb::No:
        return QStringLiteral("No");
    default:
        return QString::number(code);
    }
}

int firstButton(int style)
{
    switch (mb::buttonsOf(style)) {
    case mb::OKCancel:
        return mb::OK;
    case mb::AbortRetryIgnore:
        return mb::Abort;
    case mb::YesNoCancel:
    case mb::YesNo:
        return mb::Yes;
    case mb::RetryCancel:
        return mb::Retry;
    default:
        return mb::OK;
    }
}

} // namespace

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
    // The fallback when no answer fits: for a Yes/No box that is Yes.
    int code = firstButton(style);
    // Only the head of the queue counts: a typed text waiting there is left for an input box, and
    // this message is recorded as unexpected.
    if (!m_answers.isEmpty() && !m_answers.first().isText)
        code = m_answers.takeFirst().button;
    else
        m_unexpected << title + QStringLiteral(": ") + text;
    m_shown.append({ShownBox::Kind::Message, text, title, style, buttonName(code)});
    return code;
}

QString ScriptedDialogs::input(const QString &prompt, const QString &title, const QString &)
{
    // Stays empty without a queued text, which reads as Cancel; the default text is not used.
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
        // Taken off the queue before it runs, so a modal form opened by the driver gets the next
        // one.
        auto driver = m_drivers.takeFirst();
        driver(form);
    }
    if (form.isLoaded())
        form.Unload();
}
