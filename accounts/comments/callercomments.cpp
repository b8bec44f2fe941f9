/*
 * Stores callers' comments on tax bills, prints them as a report and copies the prior year's
 * comments into the current tables. The bill kind picks the master and comments tables throughout.
 * Both writers, saveComment and importComments, open a transaction, take the lock and only then
 * read the next SeqNo, so that two writers cannot get the same number. The report draws from a row
 * reader, and commentsPages gathers a result set into that form first. For an import, the prior
 * data source must be open and have a comments table of the kind.
 */
#include "callercomments.h"
#include "dberror.h"
#include "preparedstatement.h"
#include "transaction.h"

#include "conventions.h"
#include "dates.h"
#include "pageframe.h"
#include "publicfunctions.h"
#include "session.h"

#include <algorithm>
#include <cmath>

namespace comments {

using data::BillKind;

namespace {

QString masterTable(BillKind kind)
{
    return data::info(kind).master;
}

QString commentsTable(BillKind kind)
{
    return data::info(kind).comments;
}

} // namespace

// The table name is put into the text because SQL cannot bind a table name as a parameter; the
// bill number is bound.
db::Recordset commentMaster(db::Connection &c, BillKind kind, const QString &billNo)
{
    return c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ?").arg(masterTable(kind)), {billNo});
}

// SeqNo settles the order of comments with the same time stamp. The caller binds the bill number
// to the one placeholder.
QString commentRowsStatement(BillKind kind)
{
    return QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY CDateTime, SeqNo").arg(commentsTable(kind));
}

// A contact of "O", with or without blanks around it, stands for the owner and becomes the trimmed
// owner name. The match is case-sensitive, so "o" stays as typed, and other contacts come back
// untrimmed.
QString contactAfterOwnerRule(const QString &contact, const QString &owner)
{
    return contact.trimmed() == QLatin1String("O") ? owner.trimmed() : contact;
}

namespace {

/// The next place in the stored order of a table's comments. Called inside the
/// transaction, after the lock on the table is taken.
long long nextSeqNo(db::Connection &c, const QString &table)
{
    // The number runs over the whole table, not per bill. MAX gives null on an empty table, so the
    // first comment gets 1; after 40 comes 41.
    const db::Value last = c.scalar(QStringLiteral("SELECT MAX(SeqNo) FROM %1").arg(table));
    return last.isNull() ? 1 : last.toInt() + 1;
}

/// Takes the write lock before the comments' order or the comments already stored are
/// read: the kind's receipt counter, a row that always exists, where the newest comment
/// is not there to lock on an empty table.
void lockComments(db::Connection &c, BillKind kind)
{
    data::lockReceiptCounter(c, kind);
}

// Builds the row for both a new and an imported comment. BillNo is the bill in the current tables,
// while taxYearBillNo is its number in the year the comment belongs to; the two can differ after
// an import.
db::Row commentRow(const QString &billNo, const QString &control, const QString &stamp, const QString &contact,
                   const QString &text, const QString &taxYear, const QString &taxYearBillNo, long long seq)
{
    db::Row row;
    row.set(QStringLiteral("BillNo"), billNo)
        .set(QStringLiteral("Control"), control)
        .set(QStringLiteral("CDateTime"), stamp)
        .set(QStringLiteral("Name"), contact)
        .set(QStringLiteral("Comments"), text)
        .set(QStringLiteral("TaxYear"), taxYear)
        .set(QStringLiteral("TaxYearBillNo"), taxYearBillNo)
        .set(QStringLiteral("SeqNo"), seq);
    return row;
}

} // namespace

void saveComment(db::Connection &c, BillKind kind, const NewComment &comment)
{
    const QString table = commentsTable(kind);
    db::Transaction t(c);
    // Must come before nextSeqNo in the insert below. Otherwise two callers could read the same
    // maximum and store the same SeqNo.
    lockComments(c, kind);
    // The bill number is passed twice because a new comment belongs to the current year's bill, so
    // both number columns agree.
    c.insert(table, commentRow(comment.billNo, comment.control, core::stampText(comment.at), comment.contact,
                               comment.text, comment.taxYear, comment.billNo, nextSeqNo(c, table)));
    t.commit();
}

// ---- The comments report -------------------------------------------------------------

QString countyName(db::Connection &c)
{
    const db::Recordset county = c.query(QStringLiteral("SELECT County FROM tbl_County"));
    return county.eof() ? QString() : county.field(u"County").toString();
}

namespace {

// Draws the report on one surface, in twips. The heading is repeated on each page, whether the
// page breaks between comments or inside one.
class CommentsPages
{
public:
    // Members are initialised in the order they are declared, so p must stay declared before
    // m_paper, which is computed from it.
    CommentsPages(report::PageFrame &frame, report::RowReader<CommentsHeading, ReportComment> &comments)
        : m_comments(comments), m_frame(frame), p(frame.surface()), m_paper(paperTwips(p.PaperSize(), p.Orientation()))
    {
    }

    void draw()
    {
        m_frame.beginDocument();
        // Fills m_report, which the heading prints from, so it has to run before the first
        // heading.
        m_comments.nextSection(m_report);
        heading();
        ReportComment c;
        while (m_comments.nextRow(c)) {
            // Keeps 1000 twips free at the foot: on paper 15840 twips high, a comment starting
            // below 14840 goes to a new page.
            if (p.CurrentY() > m_paper.height() - 1000)
                heading();
            // A stamp that cannot be parsed leaves the date column empty; the comment is still
            // printed.
            const auto at = core::parseStamp(c.stamp);
            line(at ? at->date().toString(QStringLiteral("MM/dd/yyyy")) : QString(), c.contact, c.text);
            p.PrintLine();
        }
    }

private:
    double width() const { return p.ScaleWidth(); }

    /// Prints a piece of text on the line; a carriage return inside it ends the line.
    void print(const QString &text)
    {
        const QStringList parts = text.split(u'\r');
        // Each part but the last ends its line. The last is printed without a line end, so the
        // next word can follow it.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            p.PrintLine(parts[i]);
        p.Print(parts.last());
    }

    void heading()
    {
        m_frame.startPage();
        p.setFontSize(8);
        p.setFontBold(false);
        // Remembers the height of the date line, so that the centred titles can start level with
        // it after the control number is printed below.
        const double top = std::round(p.CurrentY());
        p.setCurrentX(0);
        const QDateTime at = m_report.printedAt;
        const int h = at.time().hour();
        p.Print(QStringLiteral("Date: ") + at.date().toString(QStringLiteral("MM/dd/yyyy")) + u' ' +
                QStringLiteral("%1:%2 %3")
                    .arg(h % 12 == 0 ? 12 : h % 12)
                    .arg(at.time().minute(), 2, 10, QLatin1Char('0'))
                    .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
        const QString page = QStringLiteral("Page: ") + FormatRight(m_frame.pageNumber(), u"###0");
        // Right-aligned by its measured width, so the font must be set before this point.
        p.setCurrentX(width() - p.TextWidth(page));
        p.PrintLine(page);
        p.setCurrentX(0);
        p.PrintLine(m_report.control);
        p.setCurrentY(top);
        p.setFontSize(12);
        p.setFontBold(true);
        for (const QString &t : {m_report.county, QStringLiteral("Tax Claim Bureau Comments Report"),
                                 QStringLiteral("For"), m_report.owner}) {
            p.setCurrentX((width() - p.TextWidth(t)) / 2);
            p.PrintLine(t);
        }
        p.setFontSize(10);
        p.setFontBold(true);
        rule();
        // Moves back up to close part of the gap that rule leaves after its line; the step of 100
        // below does the same under the captions.
        p.setCurrentY(p.CurrentY() - 75);
        line(QStringLiteral("Date"), QStringLiteral("Name"), QStringLiteral("Comments"));
        p.setCurrentY(p.CurrentY() - 100);
        rule();
        // The comments print in the font left here, size 10 and not bold, also when the page
        // changes in the middle of a comment.
        p.setFontBold(false);
    }

    // The first PrintLine ends the current line, so the rule runs below the text and not through
    // it.
    void rule()
    {
        p.PrintLine();
        const double y = std::round(p.CurrentY());
        p.setDrawWidth(5);
        p.Line(0, y, width(), y);
        p.PrintLine();
    }

    // The columns are shares of the page width, as on a page 8.5 inches wide: with a width of
    // 12240 twips, the contact starts at 1152 and the text at 4320.
    void line(const QString &date, const QString &contact, const QString &text)
    {
        p.setCurrentX(0);
        p.Print(date.trimmed());
        p.setCurrentX(width() * 0.8 / 8.5);
        p.Print(contact.trimmed());
        const double indent = width() * 3 / 8.5;
        // The heading's own caption is printed directly. wrapped can start a new page, which would
        // call heading again from within heading.
        if (text == QLatin1String("Comments")) {
            p.setCurrentX(indent);
            p.PrintLine(text.trimmed());
        } else {
            wrapped(text, indent);
        }
    }

    /// Words broken at blanks only, each measured with the blank after it against a limit
    /// 1000 twips inside the paper; a line feed starts the next line at the indent.
    void wrapped(QString text, double indent)
    {
        const double limit = m_paper.width();
        QString word;
        QChar last;
        p.setCurrentX(indent);
        for (const QChar ch : text) {
            last = ch;
            if (ch == u' ') {
                // With a paper width of 12240, a word and its blank that measure 740 at position
                // 10500 reach the limit exactly and move to the next line; at 739 they stay.
                if (p.CurrentX() + p.TextWidth(word + u' ') + 1000 >= limit) {
                    p.PrintLine();
                    p.setCurrentX(indent);
                }
                print(word + u' ');
                word.clear();
            } else if (ch == u'\n') {
                // In a carriage return and line feed pair, the carriage return is already in word,
                // so print ends the line and only the column has to be set here.
                print(word);
                p.setCurrentX(indent);
                word.clear();
            } else {
                word += ch;
            }
            // A long comment goes on under a new heading. The word gathered so far is not printed
            // yet, so it moves to the new page whole.
            if (p.CurrentY() > m_paper.height() - 1000 && p.CurrentX() + p.TextWidth(word + last) + 1000 < limit) {
                heading();
                p.setCurrentX(indent);
            }
        }
        if (p.CurrentX() + p.TextWidth(word + last) + 1000 >= limit) {
            p.PrintLine();
            p.setCurrentX(indent);
        }
        // The last word has no blank after it to trigger printing, so it is printed here, and the
        // entry's line is ended.
        print(word);
        p.PrintLine();
    }

    report::RowReader<CommentsHeading, ReportComment> &m_comments;
    CommentsHeading m_report;
    report::PageFrame &m_frame;
    DrawingSurface &p;
    QSizeF m_paper;
};

} // namespace

// Takes paper, orientation and font from the printer; the font is only a starting point, since the
// heading sets its own sizes.
report::PageSetup commentsReportSetup(const DrawingSurface &printer)
{
    report::PageSetup s;
    s.orientation = printer.Orientation();
    s.paper = printer.PaperSize();
    s.font = printer.font();
    s.font.size = 8;
    s.font.bold = false;
    return s;
}

void drawCommentsReport(report::PageFrame &frame, report::RowReader<CommentsHeading, ReportComment> &comments)
{
    CommentsPages(frame, comments).draw();
}

void drawCommentsReport(report::PageFrame &frame, const CommentsReport &report)
{
    // Wraps the gathered report as a reader with a single section, so that both overloads draw
    // through the same code.
    report::GatheredReader<CommentsHeading, ReportComment> comments({{report, report.comments}});
    drawCommentsReport(frame, comments);
}

report::Pages commentsPages(db::Connection &c, const QString &control, const QString &owner, const db::ResultSet &rows)
{
    if (rows.recordCount() == 0)
        return report::Pages::refuse(QStringLiteral("No Comments"));
    CommentsReport shown;
    shown.county = countyName(c);
    shown.control = control;
    shown.owner = owner;
    // Taken once, so each page shows the same time however long the drawing lasts.
    shown.printedAt = core::now();
    for (int i = 0; i < rows.recordCount(); ++i) {
        const auto col = [&](const char16_t *name) {
            return rows.value(i, rows.indexOf(QStringView(name))).toString();
        };
        shown.comments.append({col(u"CDateTime"), col(u"Name"), col(u"Comments")});
    }
    // The report is captured by value because the function may run after this one has returned and
    // its locals are gone.
    return {{}, [shown](report::PageFrame &frame) {
                drawCommentsReport(frame, shown);
                return report::DrawEnd::Ok;
            }};
}

// ---- The prior year's comments -------------------------------------------------------

QString priorDataSourceName(const QString &editionName, const QString &year)
{
    // Replaces the last four characters with the year: "Taxes2024" and "2023" give "Taxes2023". A
    // name of four characters or fewer yields the year alone.
    return editionName.left(std::max<qsizetype>(0, editionName.size() - 4)) + year;
}

// Returns false for a name that does not exist, without trying to open it. Otherwise it tries the
// user Admin with the password, then no user and no password; a database error on one attempt
// leads to the next, and false means both failed.
bool openPriorDataSource(db::Connection &prior, const QString &name, const QString &password)
{
    prior.close();
    if (!db::Connection::dataSourceExists(name))
        return false;
    for (const QString &user : {QStringLiteral("Admin"), QString()}) {
        try {
            OpenNamedDataSource(prior, name, user, user.isEmpty() ? QString() : password);
            return true;
        } catch (const db::DbError &) {
        }
    }
    return false;
}

// Takes the year from the lowest bill number, real estate first; per capita is read only when the
// real estate master is empty. "2024" gives "2023". A year that is not a number ends the search
// with an empty result.
QString priorYearShown(db::Connection &c)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const db::Recordset r =
            c.query(QStringLiteral("SELECT TaxYear FROM %1 ORDER BY BillNo").arg(masterTable(kind)));
        if (r.eof())
            continue;
        bool ok = false;
        const int year = r.field(u"TaxYear").toString().trimmed().toInt(&ok);
        return ok ? QString::number(year - 1) : QString();
    }
    return QString();
}

bool hasCommentsTable(db::Connection &prior, BillKind kind)
{
    // The condition is never true, so no rows are fetched and only the table's presence is tested.
    // Other database errors also count as no table.
    try {
        prior.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(commentsTable(kind)));
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

long long priorCommentCount(db::Connection &prior, BillKind kind)
{
    return prior.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(commentsTable(kind))).toInt();
}

ImportCount importComments(db::Connection &current, db::Connection &prior, BillKind kind, const QString &yearShown,
                           const std::function<void(int, int)> &progress)
{
    const QString table = commentsTable(kind);
    // Read and sorted before the transaction starts, so the lock on the current data is not held
    // meanwhile.
    const db::Recordset rows = prior.query(QStringLiteral("SELECT * FROM %1").arg(table));
    const bool hasYear = rows.hasField(u"TaxYear");
    const bool hasSeq = rows.hasField(u"SeqNo");
    // The prior rows in the order they were written there.
    std::vector<int> order(size_t(rows.recordCount()));
    for (int i = 0; i < rows.recordCount(); ++i)
        order[size_t(i)] = i;
    {
        // Two copies, because the comparison needs two rows at once and each recordset stands on
        // one row at a time.
        db::Recordset a = rows, b = rows;
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            a.move(x);
            b.move(y);
            const int byStamp = QString::compare(a.field(u"CDateTime").toString(), b.field(u"CDateTime").toString());
            if (byStamp != 0)
                return byStamp < 0;
            // Equal stamps fall back to SeqNo where the prior table has it; otherwise the stable
            // sort keeps them in the order they were fetched.
            return hasSeq && a.field(u"SeqNo").toInt() < b.field(u"SeqNo").toInt();
        });
    }

    ImportCount count;
    db::Transaction t(current);
    lockComments(current, kind);
    // Read once under the lock, then counted up for copied rows only. From a maximum of 40, two
    // copies get 41 and 42, and rows left out use no number.
    long long seq = nextSeqNo(current, table);
    db::PreparedStatement billOf = current.prepare(
        QStringLiteral("SELECT BillNo FROM %1 WHERE Control = ? ORDER BY BillNo").arg(masterTable(kind)));
    db::PreparedStatement already = current.prepare(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ? AND CDateTime = ? AND Name = ? AND Comments = ?")
            .arg(table));
    db::Recordset row = rows;
    const int total = rows.recordCount();
    for (int i : order) {
        row.move(i);
        ++count.read;
        const QString control = row.field(u"Control").toString();
        // Bills are matched by control number, since the bill number may differ between years.
        // With several bills for one control, the lowest number takes the comment.
        const db::Recordset bill = billOf.query({control});
        if (bill.eof()) {
            ++count.skipped;
        } else {
            const QString billNo = bill.field(u"BillNo").toString();
            const auto at = core::parseStamp(row.field(u"CDateTime").toString());
            // Brought into the form saveComment stores, so that the comparison below can match. A
            // stamp that cannot be parsed is kept as it is.
            const QString stamp = at ? core::stampText(*at) : row.field(u"CDateTime").toString();
            const QString contact = row.field(u"Name").toString();
            const QString text = row.field(u"Comments").toString();
            // Makes the import repeatable: a second run counts these rows as present. Rows copied
            // earlier in the same run are found too, so identical prior comments are stored once.
            if (already.query({billNo, stamp, contact, text}).field(0).toInt() > 0) {
                ++count.present;
            } else {
                // A prior table with its own TaxYear keeps it, which preserves comments carried
                // over from earlier years; otherwise the year passed in applies. Without both
                // columns, the prior row's bill number is stored, not the current one.
                const QString year = hasYear ? row.field(u"TaxYear").toString() : yearShown;
                const QString yearBill = hasYear && rows.hasField(u"TaxYearBillNo")
                                             ? row.field(u"TaxYearBillNo").toString()
                                             : row.field(u"BillNo").toString();
                const db::Row comment = commentRow(billNo, control, stamp, contact, text, year, yearBill, seq++);
                current.prepared(db::Connection::insertStatement(table, comment.columns)).execute(comment.values);
                ++count.copied;
            }
        }
        // Reported for each row read, whether copied or not, and before the commit, so the
        // callback runs while the lock is held.
        if (progress)
            progress(count.read, total);
    }
    t.commit();
    return count;
}

} // namespace comments
