#pragma once

// Caller comments: the dated comments kept with a bill, the row saved for a new one,
// the "O" rule, the comments report's pages and the import of the prior year's rows.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "drawingsurface.h"
#include "pageframe.h"
#include "reportpages.h"
#include "resultset.h"
#include "rowreader.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace comments {

/// The master row of a bill by its six-character number; empty when not on file.
db::Recordset commentMaster(db::Connection &c, data::BillKind kind, const QString &billNo);
/// The refusal of a bill without a master row, in the window and the report dump.
inline constexpr QStringView NotOnFile = u"Account Not On File";

/// The statement and parameters of a bill's comments, every column, oldest first:
/// by CDateTime, then in the order they were stored.
QString commentRowsStatement(data::BillKind kind);

/// The contact after the "O" rule: a contact that is "O" once trimmed (a capital O)
/// stands for the owner, trimmed; any other stays as typed.
QString contactAfterOwnerRule(const QString &contact, const QString &owner);

/// A comment to store.
struct NewComment
{
    QString billNo; ///< six characters
    QString control;
    QString contact; ///< as typed
    QString text;    ///< as typed
    QString taxYear; ///< the master row's
    QDateTime at;
};

/// Stores one comment in one transaction, after the comments already stored for the
/// bill. Refuses nothing: the window checks the contact and the text.
void saveComment(db::Connection &c, data::BillKind kind, const NewComment &comment);

// ---- The comments report -------------------------------------------------------------

struct ReportComment
{
    QString stamp; ///< CDateTime as stored
    QString contact;
    QString text;
};

/// What every page's heading shows.
struct CommentsHeading
{
    QString county;  ///< tbl_County's first row
    QString control; ///< the control box, as shown
    QString owner;   ///< the master row's Name
    QDateTime printedAt;
};

/// The comments gathered before, under their heading.
struct CommentsReport : CommentsHeading
{
    QList<ReportComment> comments;
};

/// tbl_County's county name (empty without a row).
QString countyName(db::Connection &c);

/// The report's set-up on a printer: the printer's own orientation, paper and face
/// (the report chooses none of them), 8 points.
report::PageSetup commentsReportSetup(const DrawingSurface &printer);

/// Draws the report on a frame on the printer from the reader's one section: the
/// document begun, the section's heading on every page, one entry per comment with one
/// empty line after it, the text wrapped at blanks in its column. The caller ends the
/// document through the frame; a frame dropped with its document open prints nothing.
void drawCommentsReport(report::PageFrame &frame, report::RowReader<CommentsHeading, ReportComment> &comments);
/// The report of comments gathered before, through a report::GatheredReader.
void drawCommentsReport(report::PageFrame &frame, const CommentsReport &report);

/// The report of the Print, the run of the comments window and of the report dump (one
/// bill's comments, few, gathered from the window's grid): "No Comments" without a row,
/// otherwise the report of the rows as shown (those of
/// commentRowsStatement, in their order) under tbl_County's name, the control as shown
/// and the owner, printed now. The county and the time are read here, before the pages.
report::Pages commentsPages(db::Connection &c, const QString &control, const QString &owner, const db::ResultSet &rows);

// ---- The prior year's comments -------------------------------------------------------

/// The prior year's data source: the edition's name less its last four characters,
/// then the year.
QString priorDataSourceName(const QString &editionName, const QString &year);

/// Opens the prior year's data source: first as "Admin" with the password, then by its
/// name alone. False when neither opens, or when its database file is missing (the
/// driver would make an empty one; it is taken away again).
bool openPriorDataSource(db::Connection &prior, const QString &name, const QString &password);

/// The year the import shows: one before the tax year of the bills (the first of the
/// two master tables that has a row); empty when neither has one or it is no number.
QString priorYearShown(db::Connection &c);

struct ImportCount
{
    int read = 0;    ///< prior rows walked
    int copied = 0;  ///< rows written
    int skipped = 0; ///< no current bill of the control
    int present = 0; ///< the current bill has the comment already
};

/// Whether the prior database has the kind's comments table.
bool hasCommentsTable(db::Connection &prior, data::BillKind kind);
/// How many comment rows the prior table holds.
long long priorCommentCount(db::Connection &prior, data::BillKind kind);

/// Copies the kind's prior comments onto the current bills of the same control, in one
/// transaction of the current database: each row marked with the year and bill number
/// it was first written under (the prior row's when its table has TaxYear, else the
/// year shown and the prior BillNo). A comment the bill already has (same stamp, contact
/// and text) is not copied again. progress is called after each prior row with the
/// number walked and the total.
ImportCount importComments(db::Connection &current, db::Connection &prior, data::BillKind kind,
                           const QString &yearShown, const std::function<void(int, int)> &progress = {});

} // namespace comments
