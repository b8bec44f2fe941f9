#pragma once

// The year-end returns file (the left-for-collection file): one comma-separated line
// for every real-estate bill that still owes a taxing body, in BillNo order, for the
// county's tax claim office. The whole file is made in memory, then written beside its
// name and given it in one step, so an earlier file stays whole until the new one is.
//
//     const QString refusal = yearend::whyNoReturnsFile(district);
//     const yearend::ReturnsFile file = yearend::buildReturnsFile(c, district);
//     if (file.integrity == data::Integrity::Ok)
//         reason = yearend::saveReturnsFile(path, file.bytes);
//
// No widgets and no public variables: the window hands in the connection and the
// district, and shows what comes back.

#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace yearend {

/// What a bill owes as the returns file carries it: the eighteen amounts of its line
/// (fields 25 to 42), the face and the gross penalty-period amount of each levy line
/// in levy order, county first. The real-estate returns proof lists and adds up the
/// same figures.
struct ReturnsAmounts
{
    /// The unpaid bodies and instalments, penalties gross.
    data::UnpaidBill unpaid;
    std::array<core::Money, 9> face{}, penalty{};
    /// The unpaid instalments the school line carries: on an instalment bill whose
    /// School + Sch1Face is above 0 (that line's school debt is then 0).
    std::array<bool, 3> instalmentCarried{};

    /// The bill gets a line: a body unpaid (C, T, S) or its instalments owed (I).
    bool written() const { return unpaid.owes(); }
};

/// The amounts of a bill: pay flags from master, amounts from amounts (its latest
/// snapshot when adjusted, else the master row).
ReturnsAmounts returnsAmounts(const db::Recordset &master, const db::Recordset &amounts);

/// "RETURNS", the district, "-", the tax year and ".txt", both as stored.
QString returnsFileName(const QString &district, const QString &taxYear);

/// The text of one line: 52 fields joined by commas and CR LF. District and ward are
/// the collector's; name and address (fields 6 to 13) come from nameRow, fields 14 to
/// 22 from amountRow, every other field from master. Texts are quoted as they stand,
/// nothing escaped; numbers are plain digits; amounts "######.00".
QString returnsRecord(const QString &district, const QString &ward, const db::Recordset &master,
                      const db::Recordset &nameRow, const db::Recordset &amountRow, const ReturnsAmounts &amounts);

/// The first quoted text of a bill's line that the file cannot carry as it stands
/// (core::quotedFieldFault), named by its bill and column in the words a window shows;
/// empty text when every one can.
QString unwritableText(const QString &district, const QString &ward, const db::Recordset &master,
                       const db::Recordset &nameRow, const db::Recordset &amountRow);

/// Why no returns file can be made for the district: no tbl_District row, or no
/// Millfile row for its district and ward. Empty when one can.
QString whyNoReturnsFile(const data::DistrictContext &district);

/// The tax year of the district row, as stored.
QString returnsTaxYear(const data::DistrictContext &district);

/// The file's lines, or the bill where the run stopped.
struct ReturnsFile
{
    QByteArray bytes; ///< every line, in code page 1252
    int lines = 0;
    /// A bill whose history is missing: the run stopped there and nothing is written.
    data::Integrity integrity = data::Integrity::Ok;
    /// A stored text the file cannot carry (unwritableText): the run stopped there and
    /// nothing is written.
    QString unwritable;
};

/// The lines of every unpaid bill of the district's duplicate.
ReturnsFile buildReturnsFile(db::Connection &c, const data::DistrictContext &district);

/// Where the file goes: the desktop folder (made when missing) and the file's name.
struct Destination
{
    QString path;
    QString refusal; ///< why the file cannot go there; empty when it can
    bool ok() const { return refusal.isEmpty(); }
};
/// The file's path on the desktop. An empty folder (the system names no desktop) or
/// one that cannot be made is refused: nothing is ever written elsewhere.
Destination returnsDestination(const QString &desktopFolder, const QString &fileName);

/// Writes the file in full beside path and gives it the name: an earlier file of that
/// name stays as it was until then. The system's reason of a failure, or empty text.
QString saveReturnsFile(const QString &path, QByteArrayView bytes);

/// The subject and the text of the mail: "Real Estate RETURNS PROOF & DATABASE for Tax
/// Year ", the tax year, " - District ", the district, "-" and the ward.
QString returnsMailLine(const data::DistrictContext &district);

/// Mails the file to recipient under its name, with the line as subject and text,
/// through the server of the settings. The failure's text (a missing recipient
/// included), or empty text once the server has taken the message. Touches no window.
QString mailReturnsFile(const QString &recipient, const QString &path, const QString &fileName, const QString &line);

// ---- The window's words ----

QString createTitle();    ///< "Create Left For Collections File"
QString createdMessage(); ///< "Left For Collections File is created and on your desktop."
QString mailTitle();      ///< "Email Left For Collections File"
QString mailedMessage();  ///< "The Left For Collections file has been emailed to the County"
/// "Error Sending Email." and the reason.
QString mailErrorMessage(const QString &reason);
/// That the file was not made, and why.
QString notCreatedMessage(const QString &reason);

} // namespace yearend
