#pragma once

// What the benchmarks share: a demo database made in a temporary folder, unless the
// command line names one.

#include "bareodbc.h"
#include "billkind.h"
#include "dbfwd.h"
#include "pdfdeflate.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sql.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QElapsedTimer;

namespace bench {

/// The connection string of a database file through the SQLite ODBC driver.
QString connectionString(const QString &path);

/// A demo database of the given parcels (and 1,000 per-capita bills) in folder;
/// returns its path.
QString makeDemo(const QTemporaryDir &folder, int parcels);
/// Makes the schema and a demo of the given parcels (and 1,000 per-capita bills) in the
/// empty database of c.
void fillDemo(db::Connection &c, int parcels);

/// The database to measure: the path given on the command line when it exists, else a
/// new demo database. Options "--name N" the caller reads are taken out of args first.
/// An empty result means the given path does not exist (the message is printed).
QString databaseFor(const QStringList &args, const QTemporaryDir &folder, int parcels);

/// The value of "--name N" in args, or the default.
int intOption(const QStringList &args, const char *name, int defaultValue);

/// A bare ODBC connection of its own (environment and connection handles), for the
/// benchmarks' bare sides.
class BareConnection
{
public:
    explicit BareConnection(const QString &connectionString);
    ~BareConnection();
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;
    bool isOpen() const { return m_open; }
    SQLHDBC handle() const { return m_dbc; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_open = false;
};

/// The connection string of "--dsn NAME": NAME is a data source's name, or a whole
/// connection string when it holds '='. Empty without the option: the benchmark then
/// measures an SQLite file.
QString dataSourceOption(const QStringList &args);

/// What the figure names of an engine end in: nothing for SQLite, "_pg" for
/// PostgreSQL, else "_" and the engine's name in lower case.
std::string figureSuffix(const QString &engineName);

/// The time a timer has run, in seconds.
double seconds(const QElapsedTimer &timer);
/// The middle value (the upper of the two middles of an even count); 0 for none.
double median(std::vector<double> values);

/// The value of "--name V" in args, or empty.
QString textOption(const QStringList &args, const char *name);

/// Makes "PDF File" the Letter printer of the database c is open on.
void printLetterToPdfFile(db::Connection &c);

/// The process's peak resident memory so far, in megabytes: VmHWM, which starts again
/// at exec (getrusage's figure keeps the parent's at the fork).
double peakMegabytes();
/// Ends one side of a memory figure: prints "memory: X MB, P pages" for memorySide, X
/// the peak given or, when none is, the peak so far.
void printPeak(int pages, double peak = -1);
/// Runs one side of a memory figure in a process of its own: this program again, with
/// "--memory-side side" and then args (the database path last). Its peak in megabytes
/// and its pages; {0, 0} when it failed (the message is printed).
std::pair<double, int> memorySide(const QString &side, const QStringList &args);
/// The pages of the newest PDF file in folder (its page objects); 0 without one.
int newestPdfPages(const QDir &folder);
/// "NAME_memory: program X MB, bare Y MB, ratio Z".
void memoryLine(const std::string &name, double program, double bare);
/// One print's memory figure: both sides run on args, its line printed. The pages the
/// program printed (the newest PDF in pdfs) and the pages drawn bare.
std::pair<int, int> pdfMemoryFigure(const std::string &name, const QStringList &args, const QDir &pdfs);

/// The figure line every benchmark ends with, for scripts to read:
/// "NAME: program X s, bare Y s, ratio Z". name is one word.
void ratioLine(const char *name, double program, double bare);

/// The bare side of the report figures: lines of fixed-pitch text drawn straight with
/// QPainter on a QPdfWriter as the reports lay them out on "PDF File": letter paper
/// turned landscape, 1440 dots to the inch, no margins, "Liberation Mono" bold at the
/// given size (its pixel size in twips, unhinted, unkerned), each line's top at the
/// current position and the next one its ascent plus descent below. Without a file the
/// pages are recorded instead, each on a QPicture of its own kept to the end, as a
/// preview keeps the pages it shows: the bare side of a preview.
class BarePages
{
public:
    BarePages(const QString &file, double points);
    /// Whether texts() keeps every text drawn (on unless a memory figure is measured).
    void setKeepTexts(bool keep) { m_keepTexts = keep; }
    double lineHeight() const { return m_lineHeight; }
    double pageHeight() const { return 12240; }
    double y() const { return m_y; }
    /// Draws text (none when empty) and goes down a line.
    void line(const QString &text = QString());
    void newPage();
    /// Ends the document: the file is written.
    void end();
    int pages() const { return m_pages; }
    /// Every text drawn, in order.
    const QStringList &texts() const { return m_texts; }

private:
    void beginPicture();

    // Pages deflated at the level the program's printer uses.
    print::FastPdfDeflate m_fast;
    std::unique_ptr<QPdfWriter> m_writer;
    std::vector<std::unique_ptr<QPicture>> m_pictures;
    QPainter m_painter;
    QFont m_font;
    double m_ascent = 0;
    double m_lineHeight = 0;
    double m_y = 0;
    int m_pages = 1;
    QStringList m_texts;
    bool m_keepTexts = true;
};

/// Cents as the reports' amount patterns print them, right-justified in width (wider
/// figures whole): digits grouped by "," when grouped, a leading "-", no "0" before the
/// point ("#,###,###.00" is amount(c, 12), "###.00" amount(c, 6, false)).
QString amount(long long cents, int width, bool grouped = true);
/// A count as "###,##0" prints it, in 7 characters.
QString count(long long n);
/// Cents of a stored amount (an empty column is 0).
long long cents(double stored);

/// The columns a benchmark's receipt rows of a kind fill, in order: Control, BillNo,
/// AdjNo, Recnum, Name, Map (real estate only) and RDate; every amount and instalment
/// column; the pay flags and the instalment flags; the three distribution keys.
QStringList receiptColumns(data::BillKind kind);
/// "INSERT INTO table (columns) VALUES (?, ...)", one mark a column.
QString insertStatement(const QString &table, const QStringList &columns);
/// Runs a statement through bare ODBC; an error is printed.
void exec(bare::Db *db, const char *sql);
/// Runs the statements on the database file in one transaction (the payments a
/// benchmark marks on its database).
void execInTransaction(const QString &path, std::initializer_list<const char *> statements);

/// The columns of a statement's current row from a place on, found by their place in
/// the statement (its select list named by the bare side), read as the bare statement
/// fetched them: nothing copied, no name looked up.
struct Fields
{
    bare::Stmt *s = nullptr;
    int base = 0;

    bool isNull(int i) const { return bare::column_type(s, base + i) == bare::NULL_TYPE; }
    /// The field's text, empty when null.
    const char *raw(int i) const
    {
        const unsigned char *v = bare::column_text(s, base + i);
        return v ? reinterpret_cast<const char *>(v) : "";
    }
    size_t size(int i) const { return size_t(bare::column_bytes(s, base + i)); }
    QString text(int i) const { return QString::fromUtf8(raw(i), qsizetype(size(i))); }
    /// The number, 0 when null.
    double d(int i) const { return bare::column_double(s, base + i); }
    /// The amount in cents, 0 when null.
    long long c(int i) const { return cents(d(i)); }
    /// A blank flag: null, or blanks only.
    bool blank(int i) const
    {
        for (const char *v = raw(i); *v; ++v)
            if (*v != ' ')
                return false;
        return true;
    }
    /// Whether the field is the one letter flag.
    bool is(int i, char flag) const
    {
        const char *v = raw(i);
        return v[0] == flag && v[1] == '\0';
    }
};

/// A select list of column names: "A, B, C".
template <size_t N> std::string columnList(const char *const (&columns)[N])
{
    std::string out;
    for (const char *c : columns)
        out += (out.empty() ? "" : ", ") + std::string(c);
    return out;
}

/// A bill's latest snapshot (ZRAdjust, its last by AdjNo) and address row (ZRAddress,
/// its last by AddrID), read bare by statements prepared once; the row found is the
/// current row of its statement. finalize() before the connection closes.
struct LatestRows
{
    LatestRows(bare::Db *db, const std::string &snapshotColumns, const std::string &addressColumns);
    /// Whether the bill has such a row.
    bool snapshotOf(const char *billNo) { return latest(snapshot, billNo); }
    bool addressOf(const char *billNo) { return latest(address, billNo); }
    void finalize();

    bare::Stmt *snapshot = nullptr;
    bare::Stmt *address = nullptr;

private:
    static bool latest(bare::Stmt *s, const char *billNo);
};

/// A county distribution report as its pages lay it out: the heading lines of page 1
/// of the receipts, the voids and the grand totals (the page number last, in four
/// characters), the levies of a line, those with face and disc/pen columns (-1: 26
/// blanks), whether the map column is printed, the period summary's rows and its total
/// label.
struct CountyLayout
{
    struct SummaryRow
    {
        QString label;
        int levy = 0;
        bool shown = true;
    };
    std::array<QStringList, 3> heads;
    int levies = 0;
    QList<int> columns;
    bool map = true;
    QList<SummaryRow> summary;
    QString totalLabel;
};

/// A section's rows (0 the receipts, 1 the voids) in the report's order, each handed
/// to row while the statement stands on it; its columns: Recnum, BillNo, AdjNo, Control,
/// Map, Name, the pay flag, each levy's face, discount and penalty, then 1 for a row
/// whose partner in the other table carries the same key.
using SectionRows = std::function<void(size_t section, const std::function<void(bare::Stmt *)> &row)>;

/// The report's pages drawn on out from the rows: the headings, a page break before a
/// detail line below the foot less 1,500 twips, the section totals, the grand totals
/// and the period summary, every figure added up and formatted here.
void countyPages(BarePages &out, const CountyLayout &layout, const SectionRows &rows);

/// The first place where two runs' texts differ, or "none" (for the line that checks
/// that the bare side drew the program's lines).
QString firstDifference(const QStringList &program, const QStringList &bare);

} // namespace bench
