// Times the late billing routine's four writing steps (the late taxes of the added
// bills, the school amounts copied into the snapshots, the per-capita exonerations) in
// their one transaction, beside the same statements run through bare ODBC on the same
// driver, prepared, in one transaction.
//
//   bench_latebilling [--parcels N] [--re-adds N] [--pc-adds N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. The benchmark adds the real-estate and per-capita added bills
// (5000 and 1000 by default), a snapshot each, half the per-capita ones with their
// county exonerated, and has the municipality and the school district bill late.

#include "benchdb.h"
#include "connection.h"
#include "districtcontext.h"
#include "latebilling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <cstdio>

namespace {

using bench::seconds;
using core::Money;
using data::BillKind;

// Runs SQL that returns no rows. A failure is printed with its text and the caller goes on, since
// nothing is returned to it.
void exec(bare::Db *db, const char *sql)
{
    char *err = nullptr;
    if (bare::exec(db, sql, nullptr, nullptr, &err) != bare::OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        // The message comes back through err and is released here once printed.
        bare::free(err);
    }
}

// Compiles one statement for repeated use; the caller owns it and ends it with finalize. Errors go
// to stderr, as in exec.
bare::Stmt *prepare(bare::Db *db, const QString &sql)
{
    bare::Stmt *s = nullptr;
    // The temporary from toUtf8 lives until the whole call expression ends, so its pointer stays
    // valid while the statement is prepared.
    if (bare::prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != bare::OK)
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), bare::errmsg(db));
    return s;
}

// Executes a write once with the values bound so far and resets it for the next round. The callers
// bind each parameter again before every call, so no value carries over from one bill to the next.
void step(bare::Stmt *s)
{
    // The error text is read before the reset, while it still belongs to this execution.
    if (const int rc = bare::step(s); rc != bare::DONE && rc != bare::ROW)
        std::fprintf(stderr, "%s\n", bare::errmsg(bare::db_handle(s)));
    bare::reset(s);
}

void bindText(bare::Stmt *s, int i, const QByteArray &text)
{
    bare::bind_text(s, i, text.constData(), int(text.size()), bare::TRANSIENT);
}

// Copies a field of the current row into a QString, so the result outlives the next step or
// finalize. A null pointer from the driver becomes a null QString.
QString text(bare::Stmt *s, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(bare::column_text(s, col)));
}

// The column names of a table in their declared order, which bareSteps relies on to pair the
// fields of a SELECT * with its INSERT parameters. The table name is pasted into the SQL, so pass
// only a constant.
QStringList columnsOf(bare::Db *db, const char *table)
{
    QStringList out;
    bare::Stmt *s = prepare(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)));
    while (bare::step(s) == bare::ROW)
        out << text(s, 0);
    bare::finalize(s);
    return out;
}

/// The added bills and their snapshots, and the late time frame.
void addBills(const QString &path, int reAdds, int pcAdds)
{
    // Works on a connection of its own that is closed before main copies the file, so both sides
    // start from the same bills.
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    exec(db, "BEGIN");
    exec(db, "UPDATE Millfile SET BillTwp = 'L', BillSchool = 'L' WHERE District <> '00'");
    bare::Stmt *district = prepare(db, QStringLiteral("SELECT District, Ward FROM tbl_District"));
    bare::step(district);
    // Both fields are copied out before finalize ends the row; every added bill gets this one
    // district and ward.
    const QByteArray d = text(district, 0).toUtf8(), w = text(district, 1).toUtf8();
    bare::finalize(district);

    struct Kind
    {
        BillKind kind;
        int count;
        // The prefix must begin with A, because bareSteps picks the added bills by the first
        // letter of BillNo.
        const char *prefix, *control;
    };
    for (const Kind &k :
         {Kind{BillKind::RealEstate, reAdds, "A5", "L"}, Kind{BillKind::PerCapita, pcAdds, "A8", "M"}}) {
        const data::KindInfo &info = data::info(k.kind);
        const bool re = k.kind == BillKind::RealEstate;
        const QStringList amounts = info.amountColumns;
        QStringList marks;
        // One mark per amount column; the same list serves the master and the snapshot insert.
        for (qsizetype i = 0; i < amounts.size(); ++i)
            marks << QStringLiteral("?");
        // Parameters 1 to 5 are the texts and the amounts start at 6. After them come four
        // assessment values for real estate, or the one OccuCode for per capita. AdjFlag 'A' makes
        // the later steps treat the bill as adjusted.
        bare::Stmt *master = prepare(
            db, QStringLiteral("INSERT INTO %1 (District, Ward, Control, BillNo, Name, Exempt, AdjFlag, CPayFlag, "
                               "TPayFlag, SPayFlag, CAddrFlag, %2, %3) VALUES (?, ?, ?, ?, ?, ' ', 'A', ' ', ' ', ' ', "
                               "' ', %4, %5)")
                    .arg(info.master, amounts.join(QStringLiteral(", ")),
                         re ? QStringLiteral("AssLand, AssImpr, MVLand, MVImpr") : QStringLiteral("OccuCode"),
                         marks.join(QStringLiteral(", ")), re ? QStringLiteral("?, ?, ?, ?") : QStringLiteral("?")));
        // AdjNo is the literal 1, so only three texts precede the amounts, which start at
        // parameter 4 here and not at 6.
        bare::Stmt *snapshot =
            prepare(db, QStringLiteral("INSERT INTO %1 (Control, BillNo, AdjNo, Name, AdjDate, Reason, AdjFlag, %2) "
                                       "VALUES (?, ?, 1, ?, '2022-08-01', 'ADDED', 'A', %3)")
                            .arg(info.adjust, amounts.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (int n = 0; n < k.count; ++n) {
            // For n = 7 a real-estate bill gets BillNo A50007 and Control L00007, a per-capita one
            // A80007 and M00007. The padding keeps the numbers distinct and in order under a text
            // sort, up to 10000 bills of a kind.
            const QByteArray billNo = (QLatin1String(k.prefix) + QString::number(n).rightJustified(4, u'0')).toUtf8();
            const QByteArray control = (QLatin1String(k.control) + QString::number(n).rightJustified(5, u'0')).toUtf8();
            const QByteArray name = QStringLiteral("ADDED OWNER %1").arg(n).toUtf8();
            bindText(master, 1, d);
            bindText(master, 2, w);
            bindText(master, 3, control);
            bindText(master, 4, billNo);
            bindText(master, 5, name);
            // The county exonerated on half the per-capita snapshots.
            const bool exonerated = !re && n % 2 == 0;
            for (qsizetype i = 0; i < amounts.size(); ++i) {
                // Small amounts that vary by bill and column: n = 9 and i = 2 give 10 + 2 + 2 =
                // 14.
                const double value = 10 + double(n % 7) + double(i);
                bare::bind_double(master, int(6 + i), value);
                // The first six per-capita amounts are taken as the county's. An exonerated
                // snapshot holds 0 in them, while the master row keeps its full values.
                const bool county = i < 6 && !re;
                bare::bind_double(snapshot, int(4 + i), exonerated && county ? 0.0 : value);
            }
            // The first parameter after the amounts; with 12 amount columns it would be 18.
            const int next = int(6 + amounts.size());
            if (re) {
                // The assessed values repeat in cycles: n = 7 gives land 4070 and improvements
                // 20700, which bareSteps adds up to 24770.
                bare::bind_double(master, next, 4000 + 10 * (n % 50));
                bare::bind_double(master, next + 1, 20000 + 100 * (n % 90));
                bare::bind_double(master, next + 2, 0);
                bare::bind_double(master, next + 3, 0);
            } else {
                // Every tenth bill carries NON and the others TAX, so the tax computation meets
                // both codes.
                bare::bind_text(master, next, n % 10 == 0 ? "NON" : "TAX", -1, bare::TRANSIENT);
            }
            step(master);
            bindText(snapshot, 1, control);
            bindText(snapshot, 2, billNo);
            bindText(snapshot, 3, name);
            step(snapshot);
        }
        bare::finalize(master);
        bare::finalize(snapshot);
    }
    exec(db, "COMMIT");
    bare::close(db);
}

// Binds each triple as face, discount, penalty, the order of the columns in both SET lists. The
// position is advanced by three per triple and left at the next free parameter, where the callers
// bind BillNo.
void bindValues(bare::Stmt *s, const latebilling::Triple *triples, int count, int &at)
{
    for (int i = 0; i < count; ++i)
        for (Money m : {triples[i].face, triples[i].discount, triples[i].penalty})
            bare::bind_double(s, at++, m.toDouble());
}

/// The four writing steps through bare ODBC: the same statements, prepared, in one
/// transaction, the amounts by the same computations.
void bareSteps(bare::Db *db, const data::DistrictContext &district, const QString &today)
{
    // The rates are worked out once, inside the timed part, and reused for each bill.
    const latebilling::RERates reRates = latebilling::reRates(district);
    const latebilling::PCRates pcRates = latebilling::pcRates(district);
    // IMMEDIATE takes the write lock before the first read, so no other connection can change the
    // bills between their selection and their update.
    exec(db, "BEGIN IMMEDIATE");
    // Setting AdjFlag to itself changes no value, yet the rows are still written, and that work
    // counts in the time.
    exec(db, "UPDATE ZRMaster SET AdjFlag = AdjFlag WHERE substr(BillNo, 1, 1) = 'A' OR AdjFlag = 'A'");
    exec(db, "UPDATE PCMaster SET AdjFlag = AdjFlag WHERE substr(BillNo, 1, 1) = 'A' OR AdjFlag = 'A'");

    // The late taxes of the real-estate added bills, then the per-capita ones.
    const QString reSet = QStringLiteral(
        "Twp = ?, DTwp = ?, PTwp = ?, S1Face = ?, DS1Face = ?, PS1Face = ?, S2Face = ?, DS2Face = ?, PS2Face = ?, "
        "S3Face = ?, DS3Face = ?, PS3Face = ?, School = ?, DSchool = ?, PSchool = ?, Sch1Face = ?, DSch1Face = ?, "
        "PSch1Face = ?");
    bare::Stmt *bills = prepare(db, QStringLiteral("SELECT BillNo, Exempt, AssLand, AssImpr, MVLand, MVImpr FROM "
                                                   "ZRMaster WHERE substr(BillNo, 1, 1) = 'A' ORDER BY BillNo"));
    // Master and snapshots share one SET list, so a bill's values are bound alike for both. In
    // ZRAdjust the BillNo condition reaches every snapshot of the bill.
    bare::Stmt *master = prepare(db, QStringLiteral("UPDATE ZRMaster SET %1 WHERE BillNo = ?").arg(reSet));
    bare::Stmt *adjust = prepare(db, QStringLiteral("UPDATE ZRAdjust SET %1 WHERE BillNo = ?").arg(reSet));
    // The loop updates ZRMaster while this selection on it is still open. That works because the
    // updates touch neither BillNo, which filters and orders the rows, nor a column read here;
    // keep it so when adding columns.
    while (bare::step(bills) == bare::ROW) {
        latebilling::REAddBill bill;
        bill.exempt = text(bills, 1);
        bill.assessed =
            Money::fromDouble(bare::column_double(bills, 2)) + Money::fromDouble(bare::column_double(bills, 3));
        bill.mvLand = Money::fromDouble(bare::column_double(bills, 4));
        bill.mvImpr = Money::fromDouble(bare::column_double(bills, 5));
        const latebilling::LateREAmounts a = latebilling::ComputeREAddTaxes(reRates, bill);
        // The order must follow reSet: Twp, S1Face, S2Face, S3Face, School, Sch1Face. Swapping two
        // entries would store amounts under the wrong levy without an error.
        const latebilling::Triple triples[] = {a.twp, a.special[0], a.special[1], a.special[2], a.school, a.schoolDebt};
        for (bare::Stmt *s : {master, adjust}) {
            // Each statement counts from 1 again: six triples fill parameters 1 to 18, and BillNo
            // takes 19.
            int at = 1;
            bindValues(s, triples, 6, at);
            bare::bind_text(s, at, reinterpret_cast<const char *>(bare::column_text(bills, 0)), -1, bare::TRANSIENT);
            step(s);
        }
    }
    // The three pointers are reused for the per-capita bills below, so the statements must be
    // ended first.
    for (bare::Stmt *s : {bills, master, adjust})
        bare::finalize(s);

    const QString pcSet = QStringLiteral(
        "TPerCapita = ?, DTPerCapita = ?, PTPerCapita = ?, TOccupation = ?, DTOccupation = ?, PTOccupation = ?, "
        "SPerCapita = ?, DSPerCapita = ?, PSPerCapita = ?, SOccupation = ?, DSOccupation = ?, PSOccupation = ?");
    bills = prepare(db, QStringLiteral("SELECT BillNo, OccuCode FROM PCMaster WHERE substr(BillNo, 1, 1) = 'A' "
                                       "ORDER BY BillNo"));
    master = prepare(db, QStringLiteral("UPDATE PCMaster SET %1 WHERE BillNo = ?").arg(pcSet));
    adjust = prepare(db, QStringLiteral("UPDATE PCAdjust SET %1 WHERE BillNo = ?").arg(pcSet));
    while (bare::step(bills) == bare::ROW) {
        // A NULL OccuCode is handed on as a null value and not as an empty text, so the
        // computation can tell them apart.
        const db::Value code = bare::column_type(bills, 1) == bare::NULL_TYPE ? db::Value() : db::Value(text(bills, 1));
        const latebilling::LatePCAmounts a = latebilling::ComputePCAddTaxes(pcRates, code);
        // In the order of pcSet; four triples fill parameters 1 to 12 and BillNo takes 13.
        const latebilling::Triple triples[] = {a.twpPerCapita, a.twpOccupation, a.schoolPerCapita, a.schoolOccupation};
        for (bare::Stmt *s : {master, adjust}) {
            int at = 1;
            bindValues(s, triples, 4, at);
            bare::bind_text(s, at, reinterpret_cast<const char *>(bare::column_text(bills, 0)), -1, bare::TRANSIENT);
            step(s);
        }
    }
    for (bare::Stmt *s : {bills, master, adjust})
        bare::finalize(s);

    // The school amounts into every snapshot of the adjusted bills.
    exec(db, "UPDATE ZRAdjust SET (School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face) = (SELECT m.School, "
             "m.DSchool, m.PSchool, m.Sch1Face, m.DSch1Face, m.PSch1Face FROM ZRMaster m WHERE m.BillNo = "
             "ZRAdjust.BillNo) WHERE BillNo IN (SELECT BillNo FROM ZRMaster WHERE AdjFlag = 'A')");

    // The per-capita exonerations: the integrity query, the latest snapshots, a copy of
    // each qualifying one with the late amounts at 0.
    bare::Stmt *missing = prepare(db, QStringLiteral("SELECT BillNo FROM PCMaster m WHERE AdjFlag = 'A' AND NOT "
                                                     "EXISTS (SELECT 1 FROM PCAdjust a WHERE a.BillNo = m.BillNo) "
                                                     "ORDER BY BillNo"));
    // One step is enough, as any row at all means a bill has no snapshot. It is reported and the
    // run goes on; the selection below finds nothing to copy for such a bill.
    if (bare::step(missing) == bare::ROW)
        std::fprintf(stderr, "an adjusted per-capita bill without a snapshot\n");
    bare::finalize(missing);
    const QStringList columns = columnsOf(db, "PCAdjust");
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Picks the snapshot with the highest AdjNo of each adjusted bill. The loop inserts into the
    // same table, but a copy that this selection happened to reach would have late amounts of 0
    // and be passed over.
    bare::Stmt *latest = prepare(
        db, QStringLiteral("SELECT * FROM PCAdjust a WHERE a.BillNo IN (SELECT BillNo FROM PCMaster WHERE AdjFlag = "
                           "'A') AND a.AdjNo = (SELECT MAX(b.AdjNo) FROM PCAdjust b WHERE b.BillNo = a.BillNo) "
                           "ORDER BY a.BillNo"));
    // Columns are named in the order of the list, so parameter i + 1 belongs to column i.
    bare::Stmt *insert = prepare(db, QStringLiteral("INSERT INTO PCAdjust (%1) VALUES (%2)")
                                         .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    // Strips the " = ?" from pcSet to get the twelve late column names, so the columns zeroed here
    // are exactly those filled above.
    const QStringList lateColumns =
        pcSet.split(QStringLiteral(", ")).replaceInStrings(QStringLiteral(" = ?"), QString());
    const QByteArray reason = latebilling::exonerationReason().toUtf8(), date = today.toUtf8();
    // The index in the list doubles as the field index in latest. The name must be a column of
    // PCAdjust, or indexOf gives -1.
    const auto at = [&](const char *name) { return int(columns.indexOf(QLatin1String(name))); };
    const auto money = [&](const char *name) { return Money::fromDouble(bare::column_double(latest, at(name))); };
    while (bare::step(latest) == bare::ROW) {
        const Money late = money("TPerCapita") + money("TOccupation") + money("SPerCapita") + money("SOccupation");
        // Only a snapshot whose county faces add up to 0 and whose late faces add up to more than
        // 0 is copied. County 0.00 with late 12.00 qualifies; county 10.00, or late 0.00, does
        // not.
        if (!(money("CPerCapita") + money("COccupation")).isZero() || !(late > Money()))
            continue;
        // The copy is a new row with the next AdjNo, for example 2 after 1, and the old snapshot
        // stays as it was. The late discounts and penalties become 0 along with the faces, and
        // columns not named here are carried over as they are.
        for (int i = 0; i < int(columns.size()); ++i) {
            const QString &name = columns[i];
            if (name == u"AdjNo")
                bare::bind_int64(insert, i + 1, bare::column_int64(latest, i) + 1);
            else if (lateColumns.contains(name))
                bare::bind_double(insert, i + 1, 0);
            else if (name == u"AdjDate")
                bindText(insert, i + 1, date);
            else if (name == u"Reason")
                bindText(insert, i + 1, reason);
            else if (name == u"AdjFlag")
                bare::bind_text(insert, i + 1, "A", -1, bare::TRANSIENT);
            else
                bare::bind_column(insert, i + 1, latest, i);
        }
        step(insert);
    }
    bare::finalize(latest);
    bare::finalize(insert);
    exec(db, "COMMIT");
}

/// What both sides must have written alike.
QString outcome(const QString &path)
{
    // Compares totals rounded to cents, which hides tiny floating-point differences from summing.
    // The row count of PCAdjust also shows whether both sides inserted the same number of
    // exoneration copies.
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    QStringList out;
    for (const char *sql :
         {"SELECT printf('%.2f', SUM(Twp) + SUM(PS1Face) + SUM(School) + SUM(PSch1Face)) FROM ZRMaster",
          "SELECT printf('%.2f', SUM(Twp) + SUM(PS1Face) + SUM(School) + SUM(PSch1Face)) FROM ZRAdjust",
          "SELECT printf('%.2f', SUM(PTPerCapita) + SUM(SOccupation)) FROM PCMaster",
          "SELECT printf('%d %.2f', COUNT(*), SUM(PTPerCapita) + SUM(SOccupation)) FROM PCAdjust"}) {
        bare::Stmt *s = prepare(db, QString::fromLatin1(sql));
        // An aggregate without GROUP BY returns exactly one row, so a single step suffices.
        bare::step(s);
        out << text(s, 0);
        bare::finalize(s);
    }
    bare::close(db);
    return out.join(u' ');
}

} // namespace

// Prepares two equal databases, runs the program's steps on one and the bare steps on the other,
// and exits with 1 if a step fails or the outcomes differ.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int reAdds = bench::intOption(args, "--re-adds", 5000);
    const int pcAdds = bench::intOption(args, "--pc-adds", 1000);
    QTemporaryDir folder;
    const QString demo = bench::databaseFor(args, folder, parcels);
    if (demo.isEmpty())
        return 1;
    const QString program = folder.filePath(QStringLiteral("program.db")),
                  bare = folder.filePath(QStringLiteral("bare.db"));
    // Work is done on copies in the temporary folder, so a database named on the command line
    // keeps its contents.
    QFile::copy(demo, program);
    addBills(program, reAdds, pcAdds);
    // Copied after the bills are added and before the program runs; any later, and the bare side
    // would start from bills already taxed.
    QFile::copy(program, bare);

    db::Connection c;
    c.open(bench::connectionString(program));
    // Loaded before the timer starts and shared by both sides, so they compute from the same
    // rates.
    const data::DistrictContext district = data::loadDistrictContext(c, QStringLiteral("2022"));
    // A fixed date, so both sides write the same AdjDate on every run.
    const QDate today(2022, 9, 14);
    const latebilling::WritingSteps all{true, true, true, true};
    QElapsedTimer timer;
    timer.start();
    const latebilling::WritingOutcome out = latebilling::runWritingSteps(c, district, all, today);
    const double programSeconds = seconds(timer);
    c.close();
    if (!out.ok()) {
        std::fprintf(stderr, "the writing steps failed: %s\n", qPrintable(out.error));
        return 1;
    }

    // The bare connection, as the program's, is open before the time starts and closed after it.
    bare::Db *bareDb = nullptr;
    bare::open(bench::connectionString(bare), &bareDb);
    // The setting belongs to the connection and cannot change inside a transaction, so it is made
    // here, ahead of BEGIN. FULL has the commit wait for the disk, and the bare time includes that
    // wait.
    exec(bareDb, "PRAGMA synchronous = FULL");
    timer.restart();
    // The date is passed as ISO text, the form the added snapshots already use for AdjDate.
    bareSteps(bareDb, district, today.toString(QStringLiteral("yyyy-MM-dd")));
    const double bareSeconds = seconds(timer);
    bare::close(bareDb);

    // Read through fresh connections after both sides have committed and closed, and outside the
    // timed parts.
    const QString programOutcome = outcome(program), bareOutcome = outcome(bare);
    std::printf("%d real-estate and %d per-capita added bills: %s (bare %s)\n", reAdds, pcAdds,
                qPrintable(programOutcome), qPrintable(bareOutcome));
    bench::ratioLine("late_billing_steps", programSeconds, bareSeconds);
    // The ratio is printed even when the outcomes differ; the exit code tells a script whether to
    // accept it.
    return programOutcome == bareOutcome ? 0 : 1;
}
