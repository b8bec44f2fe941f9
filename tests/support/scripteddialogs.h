#pragma once

// The message boxes, input boxes and modal windows of a test or benchmark answered
// from a script: the service of platform/forms/dialogs.h installed for its life.

#include "dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// One box as it was shown.
struct ShownBox
{
    enum class Kind { Message, Input, LongText };
    Kind kind = Kind::Message;
    QString text;
    QString title;
    int style = 0;  ///< buttons + icon (message boxes)
    QString answer; ///< what it answered: the button code or the input text
};

/// A scripted service for tests: answers queued in advance, every box recorded.
/// A box with no queued answer is recorded as unexpected and answered with its first button.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    /// Queues the answer to the next message box.
    ScriptedDialogs &answer(int button);
    /// Queues the text typed into the next input box (empty = Cancel).
    ScriptedDialogs &type(const QString &text);
    /// Queues a driver for the next modal form; the form is unloaded afterwards if still loaded.
    ScriptedDialogs &drive(std::function<void(Form &)> driver);

    const QList<ShownBox> &shown() const { return m_shown; }
    QStringList texts() const;
    /// Boxes that had no queued answer, as "title: text".
    const QStringList &unexpected() const { return m_unexpected; }
    /// Answers still queued (a test expected boxes that never came).
    int pending() const { return int(m_answers.size() + m_drivers.size()); }
    void clear();

    int message(const QString &text, int style, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    void longText(const QString &text, const QString &caption) override;
    void runModal(Form &form) override;

private:
    struct Queued
    {
        bool isText;
        int button;
        QString text;
    };
    QList<Queued> m_answers;
    QList<std::function<void(Form &)>> m_drivers;
    QList<ShownBox> m_shown;
    QStringList m_unexpected;
    DialogService *m_previous = nullptr;
};
