/*
 * Supports benchmarks that set a program's speed and memory use beside those of a bare version of
 * the same work. Argument helpers choose or build the database, and the timing and memory helpers
 * print the paired figures. Peak memory is measured in a child process that prints one line for
 * its parent to parse, so both ends depend on that line's wording. For the bare side, countyPages
 * takes rows through a callback, sums them in whole cents and sends fixed-width lines to a
 * BarePages, which paints them into a PDF or into pictures held in memory.
 */
#include "benchdb.h"

#include "connection.h"

#include <sqlext.h>

#include "demodb.h"
#include "schema.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <cstdio>

namespace bench {

// A failed connection is not thrown or printed; m_open alone records the outcome, and the
// destructor relies on it.
BareConnection::BareConnection(const QString &connectionString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    // ODBC requires the version to be set on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    QByteArray cs = connectionString.toUtf8();
    // SQL_DRIVER_NOPROMPT makes an incomplete connection string fail instead of opening a dialog,
    // which would hold up an unattended run.
    m_open = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS, nullptr, 0,
                                            nullptr, SQL_DRIVER_NOPROMPT));
}

BareConnection::~BareConnection()
{
    // Teardown runs in reverse: ODBC wants the connection closed before its handle is freed, and
    // the environment freed after the connections made from it.
    if (m_open)
        SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

QString connectionString(const QString &path)
{
    return QStringLiteral("DRIVER=SQLite3;StepAPI=1;Database=") + path;
}

// The database lies inside the temporary folder, which by default is deleted with its object, so
// the caller must keep that object alive while it uses the returned path.
QString makeDemo(const QTemporaryDir &folder, int parcels)
{
    const QString path = folder.filePath(QStringLiteral("bench.db"));
    std::printf("making a demo database of %d parcels ...\n", parcels);
    db::Connection c;
    c.open(connectionString(path));
    fillDemo(c, parcels);
    return path;
}

void fillDemo(db::Connection &c, int parcels)
{
    // The schema comes first because the demo rows need tables to go into.
    data::createSchema(c);
    data::DemoOptions o;
    o.parcels = parcels;
    o.perCapita = 1000;
    data::makeDemoDatabase(c, o);
}

// The name is given with its dashes. With arguments {"prog", "--n", "500"}, "--n" gives 500. The
// default is used when the option is absent or is the last argument; a value that is not a number
// gives 0, not the default.
int intOption(const QStringList &args, const char *name, int defaultValue)
{
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : defaultValue;
}

// An empty result means no data source was asked for.
QString dataSourceOption(const QStringList &args)
{
    const int i = int(args.indexOf(QStringLiteral("--dsn")));
    if (i < 0 || i + 1 >= args.size())
        return QString();
    const QString dsn = args[i + 1];
    // An equals sign marks a full connection string, which is passed on as it stands; a plain name
    // such as Test becomes "DSN=Test".
    return dsn.contains(QLatin1Char('=')) ? dsn : QStringLiteral("DSN=") + dsn;
}

// Keeps figures from different engines apart by name. SQLite's figures carry no suffix; an engine
// without a case of its own gets its lower-case letters and digits, so "My Engine 2" gives
// "_myengine2".
std::string figureSuffix(const QString &engineName)
{
    if (engineName.compare(u"SQLite", Qt::CaseInsensitive) == 0)
        return std::string();
    if (engineName.compare(u"PostgreSQL", Qt::CaseInsensitive) == 0)
        return "_pg";
    QString word;
    for (const QChar ch : engineName.toLower())
        if (ch.isLetterOrNumber())
            word += ch;
    return "_" + word.toStdString();
}

// An empty result means the named file does not exist, which the caller must check for; a demo
// database is made only when no path was given at all.
QString databaseFor(const QStringList &args, const QTemporaryDir &folder, int parcels)
{
    QString path;
    // Starts at 1 to pass over the program's own name. Whatever begins with two dashes is taken to
    // have a value, so {"prog", "--n", "5", "a.db"} yields a.db; an option without a value would
    // swallow the path after it. If several paths are given, the last one wins.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--")))
            ++i; // an option and its value
        else
            path = args[i];
    }
    if (path.isEmpty())
        return makeDemo(folder, parcels);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(path));
        return QString();
    }
    return path;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Takes its argument by value, so sorting leaves the caller's order alone. For an even count it
// returns the upper of the two middle values, not their mean: {4, 1, 3, 2} gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An absent option and one without a following argument both give a null string.
QString textOption(const QStringList &args, const char *name)
{
    const qsizetype i = args.indexOf(QString::fromLatin1(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

void printLetterToPdfFile(db::Connection &c)
{
    // Deleting first leaves a single Letter row however often this is run, and replaces whatever
    // printer was set before.
    c.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = ?"), {QStringLiteral("Letter")});
    c.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
              {QStringLiteral("Letter"), QStringLiteral("PDF File")});
}

// Linux keeps the process's highest resident size in the VmHWM line, in kB: "VmHWM:   20480 kB"
// gives 20.0. Where /proc cannot be read, the result is 0.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A negative peak means "measure it now"; otherwise the caller's earlier reading is printed.
// memorySide matches this exact wording, so the format here and the pattern there must change
// together.
void printPeak(int pages, double peak)
{
    std::printf("memory: %.1f MB, %d pages\n", peak < 0 ? peakMegabytes() : peak, pages);
    std::fflush(stdout);
}

// A process's peak never falls again, so each side runs in a fresh copy of this executable, where
// it cannot inherit the other's high mark. The result is the peak in megabytes and the page count,
// or {0, 0} if the child printed no such line.
std::pair<double, int> memorySide(const QString &side, const QStringList &args)
{
    QProcess child;
    // The child's errors go straight to this process's stderr, which leaves stdout for the line to
    // be parsed.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--memory-side"), side} + args);
    // -1 waits without a time limit, since a side may run longer than the default timeout.
    child.waitForFinished(-1);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("memory: ([0-9.]+) MB, ([0-9]+) pages")).match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "the %s side failed: %s\n", qPrintable(side), qPrintable(out));
        return {0, 0};
    }
    return {m.captured(1).toDouble(), m.captured(2).toInt()};
}

int newestPdfPages(const QDir &folder)
{
    // QDir::Time puts the newest file first. With no PDF in the folder the file name is empty, the
    // open fails and the count is 0.
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    QFile f(files.isEmpty() ? QString() : files.first().filePath());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A megabyte at a time, never the whole file: a page object that starts in the last
    // Overlap bytes of a piece is counted with the next one, which begins with them.
    constexpr qint64 Piece = 1 << 20, Overlap = 64;
    // The lookahead rejects a following letter, so "/Type /Page" counts while the page tree's
    // "/Type /Pages" does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    QByteArray carried;
    int pages = 0;
    for (;;) {
        const QByteArray piece = carried + f.read(Piece);
        const bool last = f.atEnd();
        // Latin-1 turns each byte into one character, so binary data passes through and match
        // positions equal byte positions.
        const QString text = QString::fromLatin1(piece);
        // For a file of 1,500,000 bytes, the first piece holds 1,048,576 and counts matches
        // starting before 1,048,512. The second is the 64 carried bytes plus the remaining
        // 451,424, and being the last it is counted to its end. No match is counted twice.
        const qsizetype counted = last ? text.size() : text.size() - Overlap;
        for (QRegularExpressionMatchIterator i = page.globalMatch(text); i.hasNext();)
            if (i.next().capturedStart() < counted)
                ++pages;
        if (last)
            return pages;
        carried = piece.right(Overlap);
    }
}

void memoryLine(const std::string &name, double program, double bare)
{
    std::printf("%s_memory: program %.0f MB, bare %.0f MB, ratio %.2f\n", name.c_str(), program, bare,
                bare > 0 ? program / bare : 0.0);
}

std::pair<int, int> pdfMemoryFigure(const std::string &name, const QStringList &args, const QDir &pdfs)
{
    const auto [program, none] = memorySide(QStringLiteral("program"), args);
    // Counted before the bare side runs, so that a PDF written by that side could not be mistaken
    // for the program's newest one.
    const int printed = newestPdfPages(pdfs);
    const auto [bare, drawn] = memorySide(QStringLiteral("bare"), args);
    memoryLine(name, program, bare);
    return {printed, drawn};
}

// A bare time of 0 prints a ratio of 0.00 rather than dividing by zero.
void ratioLine(const char *name, double program, double bare)
{
    std::printf("%s: program %.6f s, bare %.6f s, ratio %.2f\n", name, program, bare, bare > 0 ? program / bare : 0.0);
}

// An empty file name selects pictures in memory; otherwise the pages go to a PDF. The painter
// stays active from here until end(), so lines can be drawn at once.
BarePages::BarePages(const QString &file, double points) : m_font(QStringLiteral("Liberation Mono"))
{
    // The metrics of the PDF's device in both cases, so the pages break alike.
    QBuffer nowhere;
    QPdfWriter metricsDevice(&nowhere);
    if (!file.isEmpty())
        m_writer = std::make_unique<QPdfWriter>(file);
    // The second pointer is null when no file was named. Both devices need the same resolution and
    // page, or the metrics would not fit what is drawn.
    for (QPdfWriter *w : {&metricsDevice, m_writer.get()})
        if (w) {
            w->setResolution(1440);
            w->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
        }
    // At 1440 dots per inch a point is 20 units, so 7.5 points become 150 pixels.
    m_font.setPixelSize(int(std::lround(points * 20)));
    m_font.setBold(true);
    m_font.setHintingPreference(QFont::PreferNoHinting);
    // Hinting and kerning would shift glyphs off the even grid that the space-padded columns count
    // on.
    m_font.setKerning(false);
    const QFontMetricsF metrics(m_font, &metricsDevice);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.ascent() + metrics.descent();
    if (m_writer) {
        m_painter.begin(m_writer.get());
        m_painter.setFont(m_font);
        m_painter.setPen(Qt::black);
    } else {
        beginPicture();
    }
}

// Each page has a picture of its own. Beginning on a new device resets the painter, so font and
// pen are set again every time.
void BarePages::beginPicture()
{
    m_pictures.push_back(std::make_unique<QPicture>());
    m_painter.begin(m_pictures.back().get());
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
}

// m_y is the top of the line, while drawText wants the baseline, hence the added ascent. An empty
// text draws and records nothing but still moves down one line.
void BarePages::line(const QString &text)
{
    if (!text.isEmpty()) {
        m_painter.drawText(QPointF(0, m_y + m_ascent), text);
        if (m_keepTexts)
            m_texts.append(text);
    }
    m_y += m_lineHeight;
}

void BarePages::newPage()
{
    // A PDF writer starts a page under the active painter, which keeps its font and pen; a picture
    // has no pages, so the painter must end and begin on a new one.
    if (m_writer) {
        m_writer->newPage();
    } else {
        m_painter.end();
        beginPicture();
    }
    ++m_pages;
    m_y = 0;
}

void BarePages::end()
{
    m_painter.end();
}

// Formats whole cents without going through floating point. Grouped, -123456 gives "-1,234.56"; 5
// gives ".05", with no leading zero. Text longer than the width is not cut.
QString amount(long long cents, int width, bool grouped)
{
    const bool negative = cents < 0;
    // Negating as unsigned keeps even the smallest long long well defined, where a plain minus
    // would overflow.
    const unsigned long long a =
        negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    QString whole = a >= 100 ? QString::number(a / 100) : QString();
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    QString out = (negative ? QStringLiteral("-") : QString()) + whole + u'.' +
                  QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return out.rightJustified(width);
}

// Groups by threes from the right, so 12345 becomes "12,345", padded to at least 7 characters.
QString count(long long n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return ((n < 0 ? QStringLiteral("-") : QString()) + digits).rightJustified(7);
}

// Rounds rather than truncates: 1.15 * 100 is slightly below 115 in binary, and a plain cast would
// give 114.
long long cents(double stored)
{
    return std::llround(stored * 100);
}

// Prints two row sections, a grand totals block and the summary. Each row holds texts in columns 0
// to 6 (the adjustment number in 2, the period flag in 6), then three amounts per levy, then a
// marker that drops the row when it is not zero. The layout needs three headings, and its levy
// numbers must lie below layout.levies.
void countyPages(BarePages &out, const CountyLayout &layout, const SectionRows &rows)
{
    const QString rule(149, u'-');
    const double foot = out.pageHeight() - 1500;
    const int levies = layout.levies;
    // With 3 levies the amounts fill columns 7 to 15 and the marker is column 16.
    const int paired = 7 + 3 * levies;
    int page = 1;
    const auto heading = [&](size_t h) {
        QStringList lines = layout.heads[h];
        // The last four characters of the first heading line are a slot for the page number; the
        // list is a copy, so the layout stays unchanged for the next page.
        lines[0] = lines[0].chopped(4) + QString::number(page).rightJustified(4);
        for (const QString &l : lines)
            out.line(l);
    };
    const auto newPage = [&] {
        out.newPage();
        ++page;
    };
    struct Sums
    {
        long long count = 0;
        // Three slots per levy in that order: levy 1 has its face at 3, discount at 4 and penalty
        // at 5.
        std::vector<long long> a; // each levy's face, discount and penalty
        long long face(int l) const { return a[size_t(3 * l)]; }
        long long discount(int l) const { return a[size_t(3 * l + 1)]; }
        long long penalty(int l) const { return a[size_t(3 * l + 2)]; }
        long long total() const
        {
            long long s = 0;
            for (long long v : a)
                s += v;
            return s;
        }
    };
    // Serves as the zero to copy from: it gives the vector its full size, which the indexed
    // accessors and additions need.
    const Sums none{0, std::vector<long long>(size_t(3 * levies))};
    Sums grand = none;
    std::array<Sums, 3> periods{none, none, none}; // "F", "D", "P": count and faces
    // A negative entry in layout.columns is an empty column. Its 26 blanks equal two amounts of 12
    // with a space after each, so the columns after it stay aligned.
    const auto columns = [&](const Sums &s) {
        QString text;
        for (int l : layout.columns)
            text += l < 0 ? QString(26, u' ')
                          : amount(s.face(l), 12) + u' ' + amount(s.discount(l) + s.penalty(l), 12) + u' ';
        return text;
    };
    const auto totalsBlock = [&](const QString &label, const Sums &s) {
        out.line();
        out.line(rule);
        out.line();
        out.line(label + count(s.count) + QString(14, u' ') + columns(s) + amount(s.total(), 12));
        out.line();
        out.line(rule);
    };
    const auto text = [](bare::Stmt *s, int c) {
        const unsigned char *v = bare::column_text(s, c);
        return v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
    };
    const QString label = QStringLiteral("               ***  Totals  ***      Number Of Transactions     ");
    for (size_t h = 0; h < 2; ++h) {
        if (h > 0)
            newPage();
        heading(h);
        bool any = false;
        Sums section = none;
        rows(h, [&](bare::Stmt *s) {
            // Set before the marker is tested, so a section whose rows are all dropped prints a
            // totals block of zeros, not the "no receipts" line.
            any = true;
            if (bare::column_int(s, paired) != 0)
                return;
            // Checked before a row is drawn. Only rows are checked, so the space below the foot
            // must also take the totals block that may follow the last one.
            if (out.y() > foot) {
                newPage();
                heading(h);
            }
            Sums line = none;
            line.count = 1;
            for (size_t a = 0; a < line.a.size(); ++a)
                line.a[a] = cents(bare::column_double(s, int(7 + a)));
            QString bill = text(s, 1);
            // Adjustment 3 of bill 1001 prints as "1001-03"; a number of 0 adds nothing.
            if (const int adjNo = bare::column_int(s, 2); adjNo > 0)
                bill += QStringLiteral("-%1").arg(adjNo, 2, 10, QLatin1Char('0'));
            QString detail = bill.leftJustified(11) + QStringLiteral("  ") + text(s, 3).leftJustified(6);
            // Without a map, 18 blanks stand for the 2 + 14 + 2 characters of that column, so the
            // rest of the row does not move.
            detail += layout.map
                          ? QStringLiteral("  ") + text(s, 4).leftJustified(14, u' ', true) + QStringLiteral("  ")
                          : QString(18, u' ');
            out.line(detail + text(s, 0).leftJustified(12) + QStringLiteral("   ") +
                     text(s, 5).leftJustified(30, u' ', true) + QStringLiteral("   ") + columns(line) +
                     amount(line.total(), 12));
            // Each printed row feeds its section and the grand totals together, so the grand
            // figures cover both sections.
            for (Sums *to : {&section, &grand}) {
                ++to->count;
                for (size_t a = 0; a < line.a.size(); ++a)
                    to->a[a] += line.a[a];
            }
            const QString flag = text(s, 6);
            for (size_t p = 0; p < 3; ++p) {
                // Takes one letter of "FDP" at a time, matching index p in periods. A row with
                // another flag counts in the grand totals but in no period.
                if (flag == QLatin1String(&"FDP"[p], 1)) {
                    ++periods[p].count;
                    for (int levy = 0; levy < levies; ++levy)
                        periods[p].a[size_t(3 * levy)] += line.face(levy);
                }
            }
        });
        if (!any)
            out.line(h == 0 ? QString(68, u' ') + QStringLiteral("***  NO RECEIPTS FOUND  ***")
                            : QString(58, u' ') + QStringLiteral("***  NO VOIDED RECEIPTS FOUND  ***"));
        else
            totalsBlock(label, section);
    }

    newPage();
    heading(2);
    totalsBlock(QStringLiteral("        ***  Grand  Totals  ***      Number Of Transactions     "), grand);
    const auto blank = [&](int n) {
        for (int i = 0; i < n; ++i)
            out.line();
    };
    const auto m = [](long long c) { return amount(c, 12); };
    // Rows that are not marked as shown are left out here but still count in sum below, so a
    // printed total can exceed the rows above it.
    const auto shownRows = [&](const std::function<QString(int levy)> &amounts) {
        for (const CountyLayout::SummaryRow &r : layout.summary)
            if (r.shown)
                out.line(r.label + amounts(r.levy));
    };
    const auto sum = [&](const std::function<long long(int levy)> &of) {
        long long total = 0;
        for (const CountyLayout::SummaryRow &r : layout.summary)
            total += of(r.levy);
        return total;
    };
    const QString dashes1 = QStringLiteral("                  ------------");
    const QString dashes3 = QStringLiteral("                  ------------ ------------ ------------");
    blank(3);
    out.line(QStringLiteral("  Summary Totals:      ") + count(grand.count) + QStringLiteral(" Transactions"));
    out.line();
    out.line(QStringLiteral("                      Discount         Face      Penalty        Total"));
    out.line(QStringLiteral("                      ========         ====      =======        ====="));
    shownRows([&](int l) {
        return m(grand.discount(l)) + u' ' + m(grand.face(l)) + u' ' + m(grand.penalty(l)) + u' ' +
               m(grand.face(l) + grand.discount(l) + grand.penalty(l));
    });
    out.line(QStringLiteral("                  ------------ ------------ ------------ ------------"));
    {
        const long long d = sum([&](int l) { return grand.discount(l); });
        const long long f = sum([&](int l) { return grand.face(l); });
        const long long p = sum([&](int l) { return grand.penalty(l); });
        out.line(layout.totalLabel + m(d) + u' ' + m(f) + u' ' + m(p) + u' ' + m(d + f + p));
    }
    blank(5);
    out.line(QStringLiteral("       Face Only:      ") + count(periods[0].count) + QStringLiteral(" Transactions"));
    out.line();
    out.line(QStringLiteral("                          Face"));
    out.line(QStringLiteral("                          ===="));
    shownRows([&](int l) { return m(periods[0].face(l)); });
    out.line(dashes1);
    out.line(QStringLiteral("      Total Face: ") + m(sum([&](int l) { return periods[0].face(l); })));
    // The discount and penalty columns are the grand totals: only lines paid in that
    // period carry such amounts.
    const struct
    {
        const char *head, *heads, *underline, *total;
        size_t period;
        bool discount;
    } blocks[] = {{"   Discount Only:      ", "                          Face     Discount        Total",
                   "                          ====     ========        =====", "  Total Discount: ", 1, true},
                  {"    Penalty Only:      ", "                          Face      Penalty        Total",
                   "                          ====      =======        =====", "   Total Penalty: ", 2, false}};
    // One loop prints both blocks, period 1 ("D") with the grand discounts and period 2 ("P") with
    // the grand penalties.
    for (const auto &b : blocks) {
        blank(5);
        const Sums &period = periods[b.period];
        const auto extra = [&](int l) { return b.discount ? grand.discount(l) : grand.penalty(l); };
        out.line(QString::fromLatin1(b.head) + count(period.count) + QStringLiteral(" Transactions"));
        out.line();
        out.line(QString::fromLatin1(b.heads));
        out.line(QString::fromLatin1(b.underline));
        shownRows([&](int l) { return m(period.face(l)) + u' ' + m(extra(l)) + u' ' + m(period.face(l) + extra(l)); });
        out.line(dashes3);
        const long long f = sum([&](int l) { return period.face(l); }), e = sum(extra);
        out.line(QString::fromLatin1(b.total) + m(f) + u' ' + m(e) + u' ' + m(f + e));
    }
}

// Map exists only for real estate, which moves every later column by one: RDate is at index 6
// there and at 5 otherwise. Values bound by position must follow this same order.
QStringList receiptColumns(data::BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"), QStringLiteral("Name")};
    if (kind == data::BillKind::RealEstate)
        cols << QStringLiteral("Map");
    cols << QStringLiteral("RDate") << k.amountColumns << k.instalmentColumns << QStringLiteral("CPayFlag")
         << QStringLiteral("TPayFlag") << QStringLiteral("SPayFlag") << k.instalmentFlags << QStringLiteral("CDisbNum")
         << QStringLiteral("TDisbNum") << QStringLiteral("SDisbNum");
    return cols;
}

// One marker per column keeps the two lists equal in length: table T with A and B gives "INSERT
// INTO T (A, B) VALUES (?, ?)". Names are pasted in as they are; only the values are bound.
QString insertStatement(const QString &table, const QStringList &columns)
{
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString firstDifference(const QStringList &program, const QStringList &bare)
{
    // The shared part is compared first, so a text missing in the middle is reported where the
    // lists part, not merely as a difference in length.
    for (qsizetype i = 0; i < std::min(program.size(), bare.size()); ++i)
        if (program[i] != bare[i])
            return QStringLiteral("text %1: program \"%2\", bare \"%3\"").arg(i).arg(program[i], bare[i]);
    if (program.size() != bare.size())
        return QStringLiteral("program %1 texts, bare %2").arg(program.size()).arg(bare.size());
    return QStringLiteral("none");
}

// Prepares both queries once for use with many bills. Descending order with LIMIT 1 picks the
// highest number: of adjustments 1, 2 and 3, the row of 3.
LatestRows::LatestRows(bare::Db *db, const std::string &snapshotColumns, const std::string &addressColumns)
{
    const std::string snapshotSql =
        "SELECT " + snapshotColumns + " FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC LIMIT 1";
    const std::string addressSql =
        "SELECT " + addressColumns + " FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID DESC LIMIT 1";
    bare::prepare_v2(db, snapshotSql.c_str(), -1, &snapshot, nullptr);
    bare::prepare_v2(db, addressSql.c_str(), -1, &address, nullptr);
}

// Takes either of the two statements. On true, the row is current and its columns can be read
// until the statement is reset by the next call; false means no row was delivered.
bool LatestRows::latest(bare::Stmt *s, const char *billNo)
{
    // The statement may still stand on the previous bill's row, so it is reset before a new number
    // is bound.
    bare::reset(s);
    bare::bind_text(s, 1, billNo, -1, bare::TRANSIENT);
    return bare::step(s) == bare::ROW;
}

// Clears the pointers as well, so no member is left holding a finalized statement.
void LatestRows::finalize()
{
    bare::finalize(snapshot);
    bare::finalize(address);
    snapshot = address = nullptr;
}

// A failure is printed with its statement and not reported to the caller, which carries on.
void exec(bare::Db *db, const char *sql)
{
    char *err = nullptr;
    if (bare::exec(db, sql, nullptr, nullptr, &err) != bare::OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        bare::free(err);
    }
}

// Opens a connection of its own for the one batch, and a single commit covers all the statements
// instead of one for each.
void execInTransaction(const QString &path, std::initializer_list<const char *> statements)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    exec(db, "BEGIN");
    for (const char *sql : statements)
        exec(db, sql);
    exec(db, "COMMIT");
    bare::close(db);
}

} // namespace bench
