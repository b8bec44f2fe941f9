/*
 * Turns the ticked boxes of a transfer window into a list of distribution files, then mails or
 * copies that list. checkTransfer comes first and builds the list; mailFiles and copyToDesktop
 * walk it in order, stop at the first failure and return how many files went through. The message
 * functions turn a file or an outcome into the text to show. Nothing is kept between calls, so the
 * caller must pass the same list to mailFiles and to mailFailureMessage for the right files to be
 * named.
 */
#include "transfer.h"

#include "distributionfile.h"
#include "files.h"
#include "mail.h"
#include "publicfunctions.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace transfer {

using data::BillKind;
using data::TaxingBody;

namespace {

/// The value of a typed number; none for empty text or text that is no number.
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The finite check is needed because "inf" and "nan" parse without an error.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString kindWord(BillKind kind)
{
    return kind == BillKind::RealEstate ? QStringLiteral("R/E") : QStringLiteral("P/C");
}

} // namespace

QString loadedNumber(db::Connection &c, BillKind kind, TaxingBody body)
{
    const std::optional<distribution::LastDistribution> last = distribution::lastDistribution(c, kind, body);
    return last ? FormatNumber(last->number, u"00") : QString();
}

TransferCheck checkTransfer(BillKind kind, const distribution::Setup &setup, const Boxes &boxes)
{
    TransferCheck r;
    // All texts are copied first, so the box of an unticked body goes back to the window
    // unchanged.
    for (size_t i = 0; i < 3; ++i)
        r.boxes[i] = boxes[i].number;
    const QString title = QStringLiteral("Enter Distribution Number");
    // Fills the shared result and returns a copy of it. Message and focus are set together, so a
    // result that is not ok() has a focus to use. Files found for earlier bodies are dropped, and
    // a refusal never carries a partial list; only the refused body's box is emptied.
    const auto refuse = [&](TaxingBody body, const QString &message) {
        r.message = message;
        r.title = title;
        r.focus = body;
        r.boxes[size_t(body)].clear();
        r.files.clear();
        return r;
    };

    // The numbers of all ticked bodies are checked before a file is looked for. With 3 for the
    // county and x for the school, the school is refused and the county box still shows 3, not 03.
    for (TaxingBody body : distribution::Bodies) {
        const BodyBox &b = boxes[size_t(body)];
        if (!b.ticked)
            continue;
        const QString name = distribution::bodyName(body);
        if (b.number.trimmed().isEmpty())
            return refuse(body, name + QStringLiteral(" Distribution Number Must Be Specified"));
        if (!typedNumber(b.number))
            return refuse(body, name + QStringLiteral(" Distribution Number Must Be Numeric"));
    }

    for (TaxingBody body : distribution::Bodies) {
        const BodyBox &b = boxes[size_t(body)];
        if (!b.ticked)
            continue;
        BodyFile f;
        f.body = body;
        // The first loop has refused ticked numbers without a value, so the optional holds one
        // here. A typed 3 becomes 03, and with tax year 2024 the key is 202403.
        f.number = FormatNumber(*typedNumber(b.number), u"00");
        r.boxes[size_t(body)] = f.number;
        f.key = setup.taxYear + f.number;
        f.fileName = distribution::fileName(kind, setup.district, body, f.key);
        f.path = distribution::folder() + u'/' + f.fileName;
        // The name is made of stored codes; only a plain name inside the folder counts.
        const bool plain = !f.fileName.contains(u'/') && !f.fileName.contains(u'\\') && !f.fileName.startsWith(u'.');
        // A name with a separator or a leading dot gets the same refusal as a missing file. A
        // directory of that name is refused too, as isFile() is false for it.
        if (!plain || !QFileInfo(f.path).isFile())
            return refuse(body, distribution::bodyName(body) + QStringLiteral(" Distribution File #") + f.number +
                                    QStringLiteral(" has not yet been created."));
        r.files.append(f);
    }
    // With no body ticked this is an ok() result with an empty file list, which the functions
    // below take as nothing to do.
    return r;
}

QString distributionPrefix(BillKind kind, TaxingBody body)
{
    return distribution::bodyName(body) + u' ' + kindWord(kind) + QStringLiteral(" Distribution # ");
}

QString emailLine(BillKind kind, const BodyFile &file, const distribution::Setup &setup)
{
    return distributionPrefix(kind, file.body) + file.number + QStringLiteral(" - District ") + setup.district + u'-' +
           setup.ward;
}

QString mailedMessage(BillKind kind, const BodyFile &file)
{
    return distributionPrefix(kind, file.body) + file.number + QStringLiteral(" has been E-Mailed");
}

QString mailTitle()
{
    return QStringLiteral("Transfer Distribution By EMail");
}

MailOutcome mailFiles(BillKind kind, const QList<BodyFile> &files, const distribution::Setup &setup,
                      const QString &mailbox)
{
    MailOutcome out;
    // Tested before the mailbox, so that having nothing to send does not report a missing setting.
    if (files.isEmpty())
        return out;
    if (mailbox.trimmed().isEmpty()) {
        out.mailboxMissing = true;
        out.error = QStringLiteral("The setting %1 is missing: it holds the county's mail address for distribution "
                                   "files. Nothing was sent.")
                        .arg(QString::fromLatin1(core::settings::DistributionMailbox));
        return out;
    }
    try {
        // Read inside the try block, so a MailError from reading the server's settings ends in the
        // outcome like one from sending.
        const mail::Server server = mail::serverFromSettings();
        for (const BodyFile &f : files) {
            const QString line = emailLine(kind, f, setup);
            mail::send(server, {mailbox.trimmed(), line, line, f.path, f.fileName});
            // Counted only after send() has returned without throwing. If the second of three
            // files fails, sent is 1, which is also the index of the file that failed.
            ++out.sent;
        }
    } catch (const mail::MailError &e) {
        out.error = e.text();
    }
    return out;
}

QString mailFailureMessage(BillKind kind, const QList<BodyFile> &files, const MailOutcome &outcome)
{
    // This text is complete in itself; the advice below about file and number would not help with
    // a missing setting.
    if (outcome.mailboxMissing)
        return outcome.error;
    QString text = QStringLiteral("Error Sending Email - Please make sure that you have already created the "
                                  "distribution file and have entered the correct distribution number.\n\n") +
                   outcome.error;
    if (outcome.sent > 0) {
        text += QStringLiteral("\n\nSent before the failure:");
        // The sent files are the first ones of the list, so the count is enough to name them. The
        // second bound keeps the index inside a list shorter than the count.
        for (qsizetype i = 0; i < outcome.sent && i < files.size(); ++i)
            text += u'\n' + mailedMessage(kind, files.at(i));
    }
    return text;
}

QString mailingWaitText()
{
    return QStringLiteral("   ***  Sending Mail  ***   ***  Please Wait  ***");
}

QString copiedMessage(BillKind kind, const BodyFile &file)
{
    return distributionPrefix(kind, file.body) + file.number +
           (kind == BillKind::RealEstate ? QStringLiteral(" has been copied to your desktop.")
                                         : QStringLiteral(" has been copied."));
}

QString desktopTitle()
{
    return QStringLiteral("Transfer Distribution To Desktop");
}

CopyOutcome copyToDesktop(const QList<BodyFile> &files, const QString &desktopFolder)
{
    CopyOutcome out;
    if (files.isEmpty())
        return out;
    if (desktopFolder.isEmpty()) {
        out.error = QStringLiteral("The system names no desktop folder for this user.");
        return out;
    }
    // mkpath also succeeds when the folder is already there, so an existing desktop is no error.
    if (!QDir().mkpath(desktopFolder) || !QFileInfo(desktopFolder).isDir()) {
        out.error =
            QStringLiteral("The desktop folder %1 cannot be created.").arg(QDir::toNativeSeparators(desktopFolder));
        return out;
    }
    for (const BodyFile &f : files) {
        // An empty reason means the copy was made; any other text is the failure to report.
        const QString reason = core::copyFileReplacing(f.path, desktopFolder + u'/' + f.fileName);
        if (!reason.isEmpty()) {
            out.error = reason;
            return out;
        }
        ++out.copied;
    }
    return out;
}

QString copyErrorMessage(const QString &error)
{
    return QStringLiteral("Error Copying File(s) To Desktop\n\n") + error;
}

} // namespace transfer
