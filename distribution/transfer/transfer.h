#pragma once

// Sending distribution files: the checks of the transfer windows' boxes, the file of
// each ticked body, one mail per file through the mail layer, and the copy to the
// desktop. No widget code: the windows read their boxes into these structs and show
// what comes back.

#include "billkind.h"
#include "dbfwd.h"
#include "runs.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace transfer {

/// A body's tick box and number box, as the window holds them.
struct BodyBox
{
    bool ticked = false;
    QString number;
};
/// County, township/borough/city, school.
using Boxes = std::array<BodyBox, 3>;

/// The distribution file of a ticked body whose number passed the checks.
struct BodyFile
{
    data::TaxingBody body = data::TaxingBody::County;
    QString number;   ///< as the box shows it after the checks ("03")
    QString key;      ///< the tax year followed by the number
    QString fileName; ///< RE07County202403.txt
    QString path;     ///< the file in the data folder's Distributions folder
};

/// The outcome of the checks of "&Email File" and "&Copy To Desktop".
struct TransferCheck
{
    std::array<QString, 3> boxes; ///< the number boxes' texts after the checks
    QList<BodyFile> files;        ///< every ticked body in order, when all passed
    QString message, title;       ///< the refusal; empty when all passed
    /// The box the refusal empties and gives the focus.
    std::optional<data::TaxingBody> focus;
    bool ok() const { return message.isEmpty(); }
};

/// The number a body's box shows when the window loads: its last distribution of the
/// kind as "00", or empty text when it has none.
QString loadedNumber(db::Connection &c, data::BillKind kind, data::TaxingBody body);

/// Checks every ticked body's number (not empty, a number), then, in order, rewrites
/// each as "00" and refuses the first whose file does not exist. An unticked body is
/// not looked at. The tax year and district are those the distribution run named the
/// files with (setup).
TransferCheck checkTransfer(data::BillKind kind, const distribution::Setup &setup, const Boxes &boxes);

/// "County R/E Distribution # ", "Twp/Boro/City P/C Distribution # ", ...
QString distributionPrefix(data::BillKind kind, data::TaxingBody body);
/// The subject and text of a body's mail: the prefix, the number, " - District ",
/// the district, "-" and the ward ("County R/E Distribution # 03 - District 07-2").
QString emailLine(data::BillKind kind, const BodyFile &file, const distribution::Setup &setup);

/// "County R/E Distribution # 03 has been E-Mailed".
QString mailedMessage(data::BillKind kind, const BodyFile &file);
/// The title of the mail window's reports.
QString mailTitle();

/// How far the mailing went.
struct MailOutcome
{
    int sent = 0;                ///< files the server accepted, from the first
    QString error;               ///< the failure that stopped the rest; empty when all went
    bool mailboxMissing = false; ///< the setting DistributionMailbox is empty: nothing was tried
    bool ok() const { return error.isEmpty(); }
};

/// Mails each file in a message of its own to the mailbox, with the body's e-mail line
/// as subject and text and the file as the one attachment under its name, through the
/// server of the settings. Stops at the first failure; the files sent before it stay sent.
/// Blocks for as long as the server takes (up to the mail layer's time limit per file);
/// it touches no window, so it may run away from the windows' thread.
MailOutcome mailFiles(data::BillKind kind, const QList<BodyFile> &files, const distribution::Setup &setup,
                      const QString &mailbox);
/// The report of a failed mailing. A missing mailbox says that the setting is missing;
/// any other failure is "Error Sending Email - Please make sure ...", the server's or
/// the library's text and, when files went before it, each one's " has been E-Mailed".
QString mailFailureMessage(data::BillKind kind, const QList<BodyFile> &files, const MailOutcome &outcome);
/// The wait box's text while the files go.
QString mailingWaitText();

/// "County R/E Distribution # 03 has been copied to your desktop." (per capita:
/// "... has been copied.").
QString copiedMessage(data::BillKind kind, const BodyFile &file);
/// The title of the desktop window's reports.
QString desktopTitle();

/// How far the copying went.
struct CopyOutcome
{
    int copied = 0;
    QString error; ///< why the copy that failed did; empty when all were made
    bool ok() const { return error.isEmpty(); }
};

/// Copies each file into the desktop folder (created when missing) under its own
/// name, replacing a file of that name. An empty folder name (the system names no
/// desktop) is a failure. Stops at the first failure; the copies made before it stay.
CopyOutcome copyToDesktop(const QList<BodyFile> &files, const QString &desktopFolder);
/// The report of a failed copy: "Error Copying File(s) To Desktop" and the reason.
QString copyErrorMessage(const QString &error);

} // namespace transfer
