/*
 * Words print failures for the user. Kind, queue and reason are kept beside the finished text, so
 * one failure can be told twice: at construction for what(), naming the document, and later by
 * told() for the subject its caller gives. Both use the same switch, so the wording stays alike. A
 * silent server's text is built from the time waited instead, and about() builds it again for
 * another printer.
 */
#include "printerror.h"

namespace print {

std::string PrintError::compose(Kind kind, const QString &subject, const QString &queue, const QString &reason)
{
    switch (kind) {
    case Kind::Failed:
        return QStringLiteral("%1 did not print on %2: %3.").arg(subject, queue, reason).toStdString();
    case Kind::Waiting:
        return QStringLiteral(
                   "%1 is waiting on %2, which has stopped: %3. It prints when the printer is started again.")
            .arg(subject, queue, reason)
            .toStdString();
    case Kind::Held:
        return QStringLiteral("%1 is held on %2: %3. It prints once the job is released.")
            .arg(subject, queue, reason)
            .toStdString();
    case Kind::Unknown:
        // The subject stands mid-sentence, so "The receipt" becomes "Whether the receipt printed
        // on ...". It must not be empty, as at(0) reads its first letter.
        return QStringLiteral("Whether %1 printed on %2 is not known: %3.")
            .arg(subject.at(0).toLower() + subject.mid(1), queue, reason)
            .toStdString();
    case Kind::Unwritten:
        return QStringLiteral("%1 could not be written to %2: %3. Nothing was saved.")
            .arg(subject, queue, reason)
            .toStdString();
    case Kind::Other:
        break;
    }
    // Reached for Other only; told() handles that kind itself.
    return subject.toStdString();
}

PrintError::PrintError(Kind kind, const QString &queue, const QString &reason, const QString &document)
    : std::runtime_error(compose(kind, QStringLiteral("The document \"%1\"").arg(document), queue, reason)),
      m_kind(kind), m_queue(queue), m_reason(reason)
{
}

QString PrintError::told(const QString &subject) const
{
    if (m_kind != Kind::Other)
        return QString::fromStdString(compose(m_kind, subject, m_queue, m_reason));
    QString reason = QString::fromUtf8(what()).trimmed();
    // The sentence adds its own full stop: "No paper." gives "... did not print: No paper." with
    // one.
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return QStringLiteral("%1 did not print: %2.").arg(subject, reason);
}

QString serverSilentReason(int waitedMs)
{
    if (waitedMs <= 0)
        return QStringLiteral("The print server on this computer does not answer: it takes no connections.");
    // Three significant digits, no trailing zeros: 2500 ms reads "2.5", 10000 ms reads "10".
    return QStringLiteral("The print server on this computer does not answer: it gave no answer within %1 seconds.")
        .arg(QString::number(waitedMs / 1000.0, 'g', 3));
}

QString serverSilentText(const QString &printer, int waitedMs)
{
    const QString sent = printer.isEmpty() ? QStringLiteral("Nothing was sent.")
                                           : QStringLiteral("Nothing was sent to %1.").arg(printer);
    return serverSilentReason(waitedMs) + u' ' + sent +
           QStringLiteral(" Try again in a moment, or choose another printer in Select Printer.");
}

// The text constructor leaves the kind Other, so told() builds its sentence from what().
ServerSilent::ServerSilent(const QString &printer, int waitedMs)
    : PrintError(serverSilentText(printer, waitedMs).toStdString()), m_waitedMs(waitedMs)
{
}

QString ServerSilent::about(const QString &printer) const
{
    return serverSilentText(printer, m_waitedMs);
}

} // namespace print
