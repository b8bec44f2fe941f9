#include "transaction.h"
#include "dberror.h"
#include "preparedstatement.h"
#include "readtransaction.h"
#include "filefault.h"
#include "pinnedlocale.h"
#include "relay.h"
#include "testdb.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <atomic>

using db::Value;

TEST(Database, BoundTextKeepsApostrophesAndUnicode)
{
    test::TestDatabase t;
    auto &c = t.connection();
    const QString name = QStringLiteral("O'Brien's \u00c9milie \u4e2d -- '; DROP TABLE ZRMaster; --");
    t.insert(QStringLiteral("ZRMaster"),
             {{"BillNo", QStringLiteral("    25")}, {"Control", QStringLiteral("000025")}, {"Name", name}});
    db::Recordset rs = c.query(QStringLiteral("SELECT Name FROM ZRMaster WHERE Name = ?"), {name});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["name"].toString(), name); // names match without case
    // Text compares without regard to case.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE Name = ?"), {name.toUpper()}).toInt(), 1);
}

TEST(Database, ValuesComeBackWithTheirTypes)
{
    test::TestDatabase t;
    auto &c = t.connection();
    t.insert(QStringLiteral("ZRReceipt"), {{"Recnum", QStringLiteral("202210030057")},
                                           {"AdjNo", 3},
                                           {"County", core::Money::fromCents(10005)},
                                           {"RDate", QDate(2022, 10, 3)},
                                           {"VDate", Value()},
                                           {"Name", QStringLiteral("Smith")}});
    db::Recordset rs = c.query(QStringLiteral("SELECT AdjNo, County, RDate, VDate, Name FROM ZRReceipt"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["AdjNo"].kind(), Value::Kind::Integer);
    EXPECT_EQ(rs["AdjNo"].toInt(), 3);
    EXPECT_EQ(rs["County"].toMoney(), core::Money::fromCents(10005));
    EXPECT_EQ(rs["RDate"].kind(), Value::Kind::Date);
    EXPECT_EQ(rs["RDate"].toDate(), QDate(2022, 10, 3));
    EXPECT_TRUE(rs["VDate"].isNull());
    EXPECT_EQ(rs.field(4).toString(), QStringLiteral("Smith"));
    EXPECT_THROW(rs["NoSuchColumn"], db::DbError);
}

TEST(Database, DatesCompareAsDates)
{
    test::TestDatabase t;
    auto &c = t.connection();
    // Text order would put 09/30 after 10/01; as dates it is before.
    t.insert(QStringLiteral("ZRReceipt"), {{"Recnum", QStringLiteral("a")}, {"RDate", QDate(2022, 9, 30)}});
    t.insert(QStringLiteral("ZRReceipt"), {{"Recnum", QStringLiteral("b")}, {"RDate", QDate(2022, 10, 1)}});
    t.insert(QStringLiteral("ZRReceipt"), {{"Recnum", QStringLiteral("c")}, {"RDate", QDate(2023, 1, 15)}});
    db::Recordset rs =
        c.query(QStringLiteral("SELECT Recnum FROM ZRReceipt WHERE RDate >= ? AND RDate <= ? ORDER BY RDate"),
                {QDate(2022, 9, 15), QDate(2022, 12, 31)});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs["Recnum"].toString(), QStringLiteral("a"));
}

TEST(Database, CursorMoves)
{
    test::TestDatabase t;
    auto &c = t.connection();
    db::Recordset empty = c.query(QStringLiteral("SELECT * FROM ZRMaster"));
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_THROW(empty.field(0), db::DbError);

    for (int i = 1; i <= 3; ++i)
        t.insert(QStringLiteral("tbl_States"), {{"State", QStringLiteral("S%1").arg(i)}});
    db::Recordset rs = c.query(QStringLiteral("SELECT State FROM tbl_States ORDER BY State"));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    rs.moveLast();
    EXPECT_EQ(rs["State"].toString(), QStringLiteral("S3"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    rs.moveNext();
    EXPECT_EQ(rs["State"].toString(), QStringLiteral("S1"));
}

TEST(Database, RolledBackTransactionLeavesNothing)
{
    test::TestDatabase t;
    auto &c = t.connection();
    try {
        db::Transaction tx(c);
        t.insert(QStringLiteral("tbl_States"), {{"State", QStringLiteral("PA")}});
        {
            db::Transaction inner(c);
            t.insert(QStringLiteral("tbl_States"), {{"State", QStringLiteral("NJ")}});
            inner.commit();
        }
        // The same key again fails inside the transaction.
        t.insert(QStringLiteral("tbl_States"), {{"State", QStringLiteral("PA")}});
        tx.commit();
        FAIL() << "the duplicate key was accepted";
    } catch (const db::DbError &e) {
        EXPECT_FALSE(e.state().isEmpty());
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_States")).toInt(), 0);

    // An inner rollback dooms the outer commit.
    c.begin();
    t.insert(QStringLiteral("tbl_States"), {{"State", QStringLiteral("OH")}});
    c.begin();
    c.rollback();
    EXPECT_THROW(c.commit(), db::DbError);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_States")).toInt(), 0);

    // A committed one stays.
    {
        db::Transaction tx(c);
        t.insert(QStringLiteral("tbl_States"), {{"State", QStringLiteral("DE")}});
        tx.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_States")).toInt(), 1);
}

TEST(Database, PreparedStatementRunsManyTimes)
{
    test::TestDatabase t;
    auto &c = t.connection();
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO tbl_States (State) VALUES (?)"));
    for (const char *s : {"PA", "NJ", "NY"})
        EXPECT_EQ(ins.execute({QString::fromLatin1(s)}), 1);
    db::PreparedStatement sel = c.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_States WHERE State <> ?"));
    EXPECT_EQ(sel.query({QStringLiteral("PA")}).field(0).toInt(), 2);
    EXPECT_EQ(sel.query({QStringLiteral("NY")}).field(0).toInt(), 2);
}

TEST(Database, MissingDataSourceCarriesTheDriverMessage)
{
    test::TestDatabase t;
    db::Connection c;
    try {
        c.open(QStringLiteral("DSN=NoSuchSource-2021; PASSWORD=secret"));
        FAIL() << "opened a missing data source";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.state(), QStringLiteral("IM002"));
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_EQ(QString::fromStdString(e.what()).indexOf(QStringLiteral("secret")), -1);
    }
    EXPECT_FALSE(c.isOpen());
}

TEST(Database, DataSourceDefinition)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2-2021"));
    EXPECT_TRUE(db::Connection::dataSourceExists(QStringLiteral("BrelMerovin2022-2-2021")));
    EXPECT_FALSE(db::Connection::dataSourceExists(QStringLiteral("NoSuchSource")));
    EXPECT_EQ(db::Connection::dataSourceDatabase(QStringLiteral("BrelMerovin2022-2-2021")), t.database());
}

// A text longer than its column is refused on every engine alike, before the statement
// runs (SQLite would store it, a server refuses it): the error names the column and how
// much it holds, in the words a window shows, and nothing is written. A text compared
// in a WHERE is no column's value; a width counts characters.
TEST(Database, ATextLongerThanItsColumnIsRefusedByName)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE narrow (id INTEGER, code VARCHAR(4), name VARCHAR(10))"));
    c.execute(QStringLiteral("INSERT INTO narrow (id, code, name) VALUES (1, 'AB', 'SHORT')"));
    const QString tooLong = QStringLiteral("ABCDEFGHIJK");
    const struct
    {
        const char *name;
        std::function<void()> write;
        const char *refusal;
        bool everyEngine = true;
    } cases[] = {
        {"insert",
         [&] {
             c.insert(QStringLiteral("narrow"), db::Row()
                                                    .set(QStringLiteral("id"), 2)
                                                    .set(QStringLiteral("code"), QStringLiteral("CD"))
                                                    .set(QStringLiteral("name"), tooLong));
         },
         "The name text is longer than the 10 characters it can hold. Nothing was written."},
        {"update",
         [&] {
             c.execute(QStringLiteral("UPDATE narrow SET name = ?, code = ? WHERE id = ?"),
                       {QStringLiteral("OK"), tooLong, 1});
         },
         "The code text is longer than the 4 characters it can hold. Nothing was written."},
        {"prepared",
         [&] {
             c.prepare(QStringLiteral("UPDATE narrow SET code = ? WHERE id = ?")).execute({tooLong, 1});
         },
         "The code text is longer than the 4 characters it can hold. Nothing was written."},
        {"marks_after_a_constant",
         [&] {
             c.execute(QStringLiteral("INSERT INTO narrow (id, code, name) VALUES (?, 'X,Y', ?)"), {3, tooLong});
         },
         "The name text is longer than the 10 characters it can hold. Nothing was written."},
        {"characters_not_units", // five characters outside the basic plane: ten UTF-16 units
         [&] {
             c.execute(QStringLiteral("UPDATE narrow SET code = ? WHERE id = ?"),
                       {QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"), 1});
         },
         "The code text is longer than the 4 characters it can hold. Nothing was written."},
        // The result of an expression is the server's to measure.
        {"expression",
         [&] {
             c.execute(QStringLiteral("UPDATE narrow SET code = TRIM(?) WHERE id = ?"), {tooLong, 1});
         },
         "A text is longer than the 4 characters it can hold. Nothing was written.", false},
    };
    for (const auto &k : cases) {
        c.begin();
        if (k.everyEngine || test::serverEngine()) {
            try {
                k.write();
                ADD_FAILURE() << k.name << ": stored";
            } catch (const db::DbError &e) {
                EXPECT_TRUE(e.isTooLong()) << k.name;
                EXPECT_FALSE(e.isBusy()) << k.name;
                EXPECT_EQ(e.context(), QString::fromUtf8(k.refusal)) << k.name;
            }
            c.rollback();
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM narrow")).toInt(), 1) << k.name;
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT code || name FROM narrow")).toString(),
                      QStringLiteral("ABSHORT"));
        } else {
            EXPECT_NO_THROW(k.write()) << k.name;
            c.rollback();
        }
    }

    // What fits is stored; a longer text may be looked for.
    const QString four = QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600");
    c.execute(QStringLiteral("UPDATE narrow SET code = ?, name = ? WHERE id = ? AND code = ?"),
              {four, QStringLiteral("TEN CHARS."), 1, QStringLiteral("AB")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT code FROM narrow")).toString(), four);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM narrow WHERE name = ?"), {tooLong}).toInt(), 0);
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE narrow SET id = ? WHERE name = ?"), {2, tooLong}), 0);

    // A column this connection adds is checked as soon as it is there.
    c.execute(QStringLiteral("ALTER TABLE narrow ADD COLUMN flag VARCHAR(1)"));
    EXPECT_EQ(c.textWidth(QStringLiteral("NARROW"), QStringLiteral("Flag")), 1);
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE narrow SET flag = ?"), {QStringLiteral("YN")}), db::DbError);
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT flag FROM narrow")).isNull());

    // A statement checked before its table was made again is checked against the new one.
    const QString insert = QStringLiteral("INSERT INTO remade (code) VALUES (?)");
    c.execute(QStringLiteral("CREATE TABLE remade (code VARCHAR(2))"));
    EXPECT_THROW(c.execute(insert, {QStringLiteral("ABC")}), db::DbError);
    c.execute(QStringLiteral("DROP TABLE remade"));
    c.execute(QStringLiteral("CREATE TABLE remade (code VARCHAR(5))"));
    EXPECT_NO_THROW(c.execute(insert, {QStringLiteral("ABC")}));
    EXPECT_THROW(c.execute(insert, {QStringLiteral("ABCDEF")}), db::DbError);
}

// A text holding a NUL or another control character is refused by its column before
// the driver sees it (one driver cuts it at the NUL on the way in, the other on the way
// out), and nothing is written; tab and line breaks are stored as they are.
TEST(Database, ATextWithAControlCharacterIsRefusedByName)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE notes (id INTEGER, who VARCHAR(20), body TEXT)"));
    const QString nul = QStringLiteral("CALLED") + QChar(0) + QStringLiteral(" ABOUT THE PENALTY");
    const struct
    {
        const char *name;
        std::function<void()> write;
        const char *refusal;
    } cases[] = {
        {"insert_nul",
         [&] {
             c.insert(QStringLiteral("notes"), db::Row()
                                                   .set(QStringLiteral("id"), 1)
                                                   .set(QStringLiteral("who"), QStringLiteral("BANK"))
                                                   .set(QStringLiteral("body"), nul));
         },
         "The body text holds a control character (code 0), which cannot be stored. Nothing was written."},
        {"update_escape",
         [&] {
             c.execute(QStringLiteral("UPDATE notes SET who = ?, body = ? WHERE id = ?"),
                       {QStringLiteral("A\x1b"), QStringLiteral("B"), 1});
         },
         "The who text holds a control character (code 27), which cannot be stored. Nothing was written."},
        {"prepared_c1",
         [&] {
             c.prepare(QStringLiteral("UPDATE notes SET body = ? WHERE id = ?"))
                 .execute({QStringLiteral("NEXT\u0085LINE"), 1});
         },
         "The body text holds a control character (code 133), which cannot be stored. Nothing was written."},
        {"expression_delete",
         [&] {
             c.execute(QStringLiteral("UPDATE notes SET body = TRIM(?) WHERE id = ?"), {QStringLiteral("\x7f"), 1});
         },
         "A text holds a control character (code 127), which cannot be stored. Nothing was written."},
        // Each mark by its own column: after a constant, after an expression's mark, beside
        // a quoted "?", and a column a read compares.
        {"insert_after_a_constant",
         [&] {
             c.execute(QStringLiteral("INSERT INTO notes (id, who, body) VALUES (2, ?, ?)"),
                       {QStringLiteral("BANK"), nul});
         },
         "The body text holds a control character (code 0), which cannot be stored. Nothing was written."},
        {"update_after_an_expression",
         [&] {
             c.execute(QStringLiteral("UPDATE notes SET body = TRIM(?), who = ? WHERE id = ?"),
                       {QStringLiteral("B"), QStringLiteral("A\x1b"), 1});
         },
         "The who text holds a control character (code 27), which cannot be stored. Nothing was written."},
        {"quoted_mark",
         [&] { c.execute(QStringLiteral("UPDATE notes SET who = ? WHERE body <> '?'"), {QStringLiteral("A\x1b")}); },
         "The who text holds a control character (code 27), which cannot be stored. Nothing was written."},
        {"compared_in_a_read",
         [&] { c.query(QStringLiteral("SELECT COUNT(*) FROM notes WHERE who = ?"), {QStringLiteral("A\x1b")}); },
         "The who text holds a control character (code 27), which cannot be stored. Nothing was written."},
        // Half of a surrogate pair alone (a broken paste): both drivers would store "?".
        {"lone_high_surrogate",
         [&] {
             c.execute(QStringLiteral("UPDATE notes SET body = ? WHERE id = ?"),
                       {QStringLiteral("SMITH ") + QChar(0xD83D), 1});
         },
         "The body text holds a broken character (code 55357), which cannot be stored. Nothing was written."},
        {"lone_low_surrogate",
         [&] {
             c.execute(QStringLiteral("UPDATE notes SET who = ? WHERE id = ?"),
                       {QChar(0xDE00) + QStringLiteral("BANK"), 1});
         },
         "The who text holds a broken character (code 56832), which cannot be stored. Nothing was written."},
    };
    c.execute(QStringLiteral("INSERT INTO notes (id, who, body) VALUES (1, 'BANK', 'KEPT')"));
    for (const auto &k : cases) {
        c.begin();
        try {
            k.write();
            ADD_FAILURE() << k.name << ": stored";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.context(), QString::fromUtf8(k.refusal)) << k.name;
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(k.refusal)) << k.name; // what a window shows
        }
        c.rollback();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(), 1) << k.name;
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT who || body FROM notes")).toString(), QStringLiteral("BANKKEPT"));
    }
    const QString lines = QStringLiteral("CALLED\tTWICE\r\nABOUT THE PENALTY\n");
    c.execute(QStringLiteral("UPDATE notes SET body = ? WHERE id = ?"), {lines, 1});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT body FROM notes WHERE id = ?"), {1}).toString(), lines);
    // A whole pair is one character, kept as it is.
    const QString pair = QStringLiteral("CALLED \U0001F600");
    c.execute(QStringLiteral("UPDATE notes SET body = ? WHERE id = ?"), {pair, 1});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT body FROM notes WHERE id = ?"), {1}).toString(), pair);
}

// A write behind another desk's lock waits the program's busy wait once, then fails busy:
// on SQLite the driver's own retries, under the demo data source's Timeout, add nothing.
TEST(Database, ABusyWriteWaitsTheBusyWaitOnce)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    t.connection().execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
    QString connection = QStringLiteral("DSN=%1").arg(t.dsn());
    if (!test::serverEngine()) {
        QFile demo(QStringLiteral(TAX_MAKE_DEMO));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        static const QRegularExpression timeout(QStringLiteral("^Timeout=\\d+$"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = timeout.match(QString::fromUtf8(demo.readAll()));
        ASSERT_TRUE(m.hasMatch()) << "make-demo registers no Timeout";
        connection = QStringLiteral("Driver=SQLite3;Database=%1;StepAPI=1;NoCreat=1;SyncPragma=FULL;%2")
                         .arg(t.path(), m.captured());
    }
    db::Connection holder, waiter;
    holder.open(connection);
    waiter.open(connection);
    holder.begin();
    holder.execute(QStringLiteral("UPDATE counter SET n = n + 1"));
    const auto wait = std::chrono::milliseconds(1000);
    waiter.setBusyWait(wait);
    waiter.begin();
    QElapsedTimer clock;
    clock.start();
    try {
        waiter.execute(QStringLiteral("UPDATE counter SET n = n + 1"));
        ADD_FAILURE() << "wrote past another connection's lock";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isBusy()) << e.what();
    }
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, wait.count() * 9 / 10);
    EXPECT_LE(waited, wait.count() * 3 / 2);
    waiter.rollback();
    holder.rollback();
}

TEST(Database, FieldNamesMatchWithoutCase)
{
    test::TestDatabase t;
    auto &c = t.connection();
    t.insert(QStringLiteral("ZRMaster"), {{"BillNo", QStringLiteral("    25")}, {"Control", QStringLiteral("000025")}});
    // Every column of a wide row, by its name in other cases.
    db::Recordset rs = c.query(QStringLiteral("SELECT * FROM ZRMaster"));
    ASSERT_GT(rs.fieldCount(), 80);
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i);
        EXPECT_EQ(rs.indexOf(name.toLower()), i) << qPrintable(name);
        EXPECT_EQ(rs.indexOf(name.toUpper()), i) << qPrintable(name);
        EXPECT_EQ(rs.indexOf(QLatin1StringView(name.toLatin1())), i) << qPrintable(name);
    }
    EXPECT_EQ(rs["bILLnO"].toString(), QStringLiteral("    25"));
    EXPECT_EQ(rs[u"CONTROL"].toString(), QStringLiteral("000025"));
    EXPECT_EQ(rs.indexOf(u"BillN"), -1);
    EXPECT_EQ(rs.indexOf(u"BillNo "), -1);
    EXPECT_EQ(rs.indexOf(u""), -1);
    EXPECT_FALSE(rs.hasField(u"NoSuchColumn"));
    EXPECT_THROW(rs[u"NoSuchColumn"], db::DbError);

    // A name given twice finds its first column; names beyond ASCII fold as well.
    db::Recordset twice =
        c.query(QStringLiteral("SELECT 1 AS Amount, 2 AS AMOUNT, 3 AS \"\u00c9tat\", 4 AS \"Stra\u00dfe\""));
    EXPECT_EQ(twice[u"amount"].toInt(), 1);
    EXPECT_EQ(twice[u"\u00e9TAT"].toInt(), 3);
    EXPECT_EQ(twice.indexOf(QLatin1StringView("\xc9TAT")), 2); // Latin-1 "ÉTAT"
    EXPECT_EQ(twice[u"STRA\u00dfE"].toInt(), 4);

    const db::Recordset parts = db::Recordset::fromParts({QStringLiteral("Mill"), QStringLiteral("Desc1")}, {{1.5}});
    EXPECT_EQ(parts.indexOf(u"DESC1"), 1);
    EXPECT_TRUE(parts[u"desc1"].isNull()); // a short row is completed with nulls
    EXPECT_THROW(parts.rows()[0].at(2), std::out_of_range);

    // A row's columns, set and found the same way.
    db::Row row;
    row.set(QStringLiteral("BillNo"), 1).set(QStringLiteral("BILLNO2"), 2).set(QStringLiteral("\u00c9tat"), 3);
    row.set(QStringLiteral("billno"), 4).set(QStringLiteral("\u00e9TAT"), 5).set(QStringLiteral("Bill"), 6);
    EXPECT_EQ(row.columns, (QStringList{QStringLiteral("BillNo"), QStringLiteral("BILLNO2"),
                                        QStringLiteral("\u00c9tat"), QStringLiteral("Bill")}));
    EXPECT_EQ(row.get(u"BILLNO").toInt(), 4);
    EXPECT_EQ(row.get(u"billno2").toInt(), 2);
    EXPECT_EQ(row.get(u"\u00c9TAT").toInt(), 5);
    EXPECT_EQ(row.find(u"BillN"), nullptr);
    EXPECT_EQ(row.find(u"Bil@"), nullptr); // beside the letters, not folded
    EXPECT_EQ(row.find(u"Etat"), nullptr);
}

TEST(Database, CopiesShareRowsAndKeepTheirOwnPosition)
{
    test::TestDatabase t;
    auto &c = t.connection();
    for (const char *s : {"DE", "NJ", "PA"})
        t.insert(QStringLiteral("tbl_States"), {{"State", QString::fromLatin1(s)}});
    auto original =
        std::make_unique<db::Recordset>(c.query(QStringLiteral("SELECT State FROM tbl_States ORDER BY State")));
    original->moveNext();
    db::Recordset copy = *original;
    EXPECT_EQ(&copy.rows()[0][0], &original->rows()[0][0]); // the same rows, not a copy of them
    EXPECT_EQ(copy.position(), 1);
    copy.moveLast();
    EXPECT_EQ(copy[u"State"].toString(), QStringLiteral("PA"));
    EXPECT_EQ((*original)[u"State"].toString(), QStringLiteral("NJ"));

    db::Recordset assigned;
    EXPECT_TRUE(assigned.eof());
    assigned = copy;
    assigned.moveFirst();
    EXPECT_EQ(assigned[u"State"].toString(), QStringLiteral("DE"));
    EXPECT_EQ(copy[u"State"].toString(), QStringLiteral("PA"));

    // The rows outlive the recordset they were fetched for.
    original.reset();
    EXPECT_EQ(copy.recordCount(), 3);
    EXPECT_EQ(assigned.rows()[1][0].toString(), QStringLiteral("NJ"));
}

// --- Fetching: bound columns in blocks of rows, and fields read one by one -----------

namespace {

constexpr int MixRows = 300; // several blocks of rows

// The value of column col of row i of the mix table, as stored and as read back.
Value mixValue(int i, const QString &col)
{
    if (col == u"id")
        return i;
    if (col == u"n")
        return i % 7 == 1 ? Value() : Value(i * 1.25 - 100);
    if (col == u"d")
        return i % 9 == 2 ? Value() : Value(QDate(2022, 1, 1).addDays(i));
    if (col == u"ts")
        return i % 11 == 3 ? Value() : Value(QDateTime(QDate(2021, 12, 31).addDays(i), QTime(i % 24, i % 60, 7)));
    if (col == u"s") { // VARCHAR(5): SQLite keeps longer texts than declared
        if (i % 13 == 4)
            return Value();
        if (i % 17 == 5)
            return QString();
        if (i == 77 || i == 250)
            return QStringLiteral("\u4e2d\u6587 over its declared size #%1").arg(i);
        return QStringLiteral("\u00c9%1").arg(i % 4); // repeats
    }
    if (col == u"u") // VARCHAR(40)
        return i % 19 == 6 ? Value() : Value(QStringLiteral("O'Brien \u00e9\u4e2d\U0001F600 %1").arg(i));
    if (col == u"t") { // TEXT, never bound
        if (i % 23 == 7)
            return Value();
        if (i % 50 == 8)
            return QString(5000 + i, QChar(u'a' + i % 26)) + QStringLiteral("\u00e9nd");
        return QStringLiteral("note %1").arg(i);
    }
    return Value();
}

const QStringList MixColumns = {QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("ts"),
                                QStringLiteral("s"),  QStringLiteral("u"), QStringLiteral("t")};

void makeMixTable(db::Connection &c)
{
    // SQLite keeps a text longer than declared, which the fetch has to read again; a
    // server refuses it, so there the column is wide enough.
    c.execute(QStringLiteral("CREATE TABLE mix (id INTEGER, n DOUBLE PRECISION, d DATE, ts TIMESTAMP, s VARCHAR(%1), "
                             "u VARCHAR(40), t TEXT)")
                  .arg(test::serverEngine() ? 40 : 5));
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO mix VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < MixRows; ++i) {
        db::Params p;
        for (const QString &col : MixColumns)
            p.push_back(mixValue(i, col));
        ins.execute(p);
    }
    tx.commit();
}

Value::Kind kindOf(const QString &col)
{
    if (col == u"id")
        return Value::Kind::Integer;
    if (col == u"n")
        return Value::Kind::Number;
    if (col == u"d")
        return Value::Kind::Date;
    if (col == u"ts")
        return Value::Kind::DateTime;
    return Value::Kind::Text;
}

struct FetchCase
{
    const char *name;
    const char *columns;
    bool prepared;
};

void PrintTo(const FetchCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixFetch : public ::testing::TestWithParam<FetchCase>
{
};

} // namespace

TEST_P(MixFetch, EveryFieldComesBackAsStored)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &c = t.connection();
    makeMixTable(c);
    const QString sql =
        QStringLiteral("SELECT %1 FROM mix WHERE id >= ? ORDER BY id").arg(QLatin1StringView(GetParam().columns));
    std::optional<db::PreparedStatement> prepared;
    if (GetParam().prepared)
        prepared.emplace(c.prepare(sql));
    // Twice: a prepared statement's handle is left ready for the next run. Row 77 has a
    // text over its size, so the second run meets it alone, in the first fetch.
    for (int from : {0, 77}) {
        db::Recordset rs = prepared ? prepared->query({from}) : c.query(sql, {from});
        ASSERT_EQ(rs.recordCount(), MixRows - from);
        for (int i = from; !rs.eof(); rs.moveNext(), ++i) {
            for (int f = 0; f < rs.fieldCount(); ++f) {
                const QString col = rs.fieldName(f);
                const Value want = mixValue(i, col);
                const Value &got = rs.field(f);
                EXPECT_EQ(got.kind(), want.isNull() ? Value::Kind::Null : kindOf(col))
                    << qPrintable(col) << " of row " << i;
                EXPECT_TRUE(got == want) << qPrintable(col) << " of row " << i << ": " << qPrintable(got.toString());
            }
        }
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM mix")).toInt(), MixRows);

    db::Recordset none =
        c.query(QStringLiteral("SELECT %1 FROM mix WHERE id < 0").arg(QLatin1StringView(GetParam().columns)));
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.rows().empty());
    EXPECT_EQ(none.fieldCount(), int(QString::fromLatin1(GetParam().columns).count(u',') + 1));
    EXPECT_TRUE(none.hasField(u"ID"));
    EXPECT_THROW(none.field(0), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Database, MixFetch,
                         ::testing::Values(
                             // Every column bound, in blocks of rows.
                             FetchCase{"Blocks", "id, n, d, ts, u", false},
                             // Texts longer than declared send the fetch back to run again row by row.
                             FetchCase{"BlocksOverflowing", "id, n, d, ts, s, u", false},
                             FetchCase{"BlocksOverflowingPrepared", "id, n, d, ts, s, u", true},
                             // A TEXT column is read field by field, so rows come one at a time; it comes first
                             // here, before bound columns, and last there.
                             FetchCase{"TextFirst", "t, id, n, d, ts, s, u", false},
                             FetchCase{"TextLast", "id, s, u, t", true}),
                         [](const ::testing::TestParamInfo<FetchCase> &p) { return std::string(p.param.name); });

TEST(Database, AStatementRunAgainReadsEachRunsRows)
{
    // A prepared statement keeps its columns bound from run to run: one row, many rows
    // in growing blocks, none, texts over their size (SQLite) before and after, in turn.
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &c = t.connection();
    makeMixTable(c);
    db::KeptStatement kept =
        c.prepared(QStringLiteral("SELECT id, n, d, ts, s, u FROM mix WHERE id >= ? AND id < ? ORDER BY id"));
    const std::vector<std::pair<int, int>> runs = {{0, 1},     {0, MixRows}, {78, 250}, {5, 6},      {MixRows, 400},
                                                   {240, 260}, {78, 250},    {0, 1},    {0, MixRows}};
    for (const auto &[from, to] : runs) {
        SCOPED_TRACE(QStringLiteral("rows %1 to %2").arg(from).arg(to).toStdString());
        db::Recordset rs = kept.query({from, to});
        ASSERT_EQ(rs.recordCount(), std::max(0, std::min(to, MixRows) - from));
        ASSERT_EQ(rs.fieldCount(), 6);
        for (int i = from; !rs.eof(); rs.moveNext(), ++i) {
            for (int f = 0; f < rs.fieldCount(); ++f) {
                const QString col = rs.fieldName(f);
                EXPECT_TRUE(rs.field(f) == mixValue(i, col)) << qPrintable(col) << " of row " << i;
                EXPECT_EQ(rs.indexOf(col.toUpper()), f);
            }
        }
    }
}

TEST(Database, BoundTextsComeBackWhetherTheyRepeatOrNot)
{
    // Texts of a declared width are bound and fetched in blocks; a column's repeats
    // share one string, and a column that stops repeating and starts again reads the same.
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    db::Connection &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE Texts (i INTEGER, mixed VARCHAR(10), flag VARCHAR(1))"));
    constexpr int Rows = 40000;
    c.execute(QStringLiteral("INSERT INTO Texts WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < ?) SELECT i, CASE WHEN i BETWEEN 10000 AND 24999 THEN 'r' || (i % 3) "
                             "ELSE 'u' || i END, CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END FROM n"),
              {Rows - 1});
    const db::Recordset rs = c.query(QStringLiteral("SELECT i, mixed, flag FROM Texts ORDER BY i"));
    ASSERT_EQ(rs.recordCount(), Rows);
    int i = 0;
    for (const db::RowView row : rs.rows()) {
        const QString mixed =
            i >= 10000 && i <= 24999 ? QStringLiteral("r%1").arg(i % 3) : QStringLiteral("u%1").arg(i);
        const QString flag = i % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B");
        if (row[0].toInt() != i || row[1].toString() != mixed || row[2].toString() != flag)
            FAIL() << "row " << i << " reads " << row[0].toInt() << ", " << qPrintable(row[1].toString()) << ", "
                   << qPrintable(row[2].toString());
        ++i;
    }
    EXPECT_EQ(i, Rows);
}

TEST(Database, TextsOfEveryLengthComeBackWhole)
{
    // A text fetched is kept as its bytes up to a length and as a string beyond it: at
    // every length about that edge, with characters of one to four bytes across it, it
    // reads, compares and copies as the string it was.
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    db::Connection &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE Lengths (i INTEGER, s VARCHAR(40))"));
    QStringList texts;
    for (const QString &unit :
         {QStringLiteral("a"), QStringLiteral("\u00e9"), QStringLiteral("\u4e2d"), QStringLiteral("\U0001F600")})
        for (int n = 0; n <= 30 / int(unit.toUtf8().size()) + 1; ++n)
            texts << QStringLiteral("x").repeated(n % 4) + unit.repeated(n);
    texts << QStringLiteral(" 42") << QStringLiteral("12.5") << QStringLiteral("2022-03-01");
    db::Transaction tx(c);
    for (int i = 0; i < texts.size(); ++i)
        c.execute(QStringLiteral("INSERT INTO Lengths VALUES (?, ?)"), {i, texts[i]});
    tx.commit();
    const db::Recordset rs = c.query(QStringLiteral("SELECT s FROM Lengths ORDER BY i"));
    ASSERT_EQ(rs.recordCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const Value &got = rs.rows()[size_t(i)][0];
        const Value copy = got, want = texts[i];
        SCOPED_TRACE(texts[i].toUtf8().size());
        EXPECT_EQ(got.kind(), Value::Kind::Text);
        EXPECT_EQ(got.toString(), texts[i]);
        EXPECT_TRUE(got == want && want == got && copy == got);
        EXPECT_FALSE(got == Value(texts[i] + u'!') || Value(texts[i] + u'!') == got);
        EXPECT_EQ(got.toInt(), want.toInt());
        EXPECT_EQ(got.toMoney(), want.toMoney());
        EXPECT_EQ(got.toDate(), want.toDate());
    }
}

TEST(Database, LargeResultsKeepEveryRow)
{
    // Rows are kept in chunks that double in size; this many rows of two columns reach
    // chunks of several megabytes, which are mapped on their own.
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    constexpr int Rows = 70000;
    db::Recordset rs = t.connection().query(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "SELECT i, 'row ' || i AS label FROM n"),
        {Rows - 1});
    ASSERT_EQ(rs.recordCount(), Rows);
    int i = 0;
    for (const db::RowView row : rs.rows()) {
        ASSERT_EQ(row.size(), 2u);
        if (row[0].toInt() != i || row[1].toString() != QStringLiteral("row %1").arg(i))
            FAIL() << "row " << i << " reads " << row[0].toInt() << ", " << qPrintable(row[1].toString());
        ++i;
    }
    EXPECT_EQ(i, Rows);
    const db::Recordset copy = rs;
    for (int at : {0, 1, 2, 65534, 65535, Rows - 1}) { // chunk edges
        rs.move(at);
        EXPECT_EQ(rs[u"i"].toInt(), at);
        EXPECT_EQ(copy.rows()[size_t(at)][1].toString(), QStringLiteral("row %1").arg(at));
    }
}

namespace {

// A column's doubles as the driver itself makes them (SQLGetData into a double, a
// field at a time), null as nullopt, in row order.
std::vector<std::optional<double>> driverDoubles(const QString &connectionString, const char *sql)
{
    std::vector<std::optional<double>> out;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray cs = connectionString.toUtf8();
    if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS, nullptr, 0,
                                       nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS))) {
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                double v = 0;
                SQLLEN ind = 0;
                SQLGetData(stmt, 1, SQL_C_DOUBLE, &v, 0, &ind);
                out.push_back(ind == SQL_NULL_DATA ? std::nullopt : std::optional<double>(v));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

} // namespace

TEST(Database, NumbersComeBackAsTheDriverReadsThem)
{
    // Number columns are bound as text and read by the layer; every field must be the
    // very double (or null) the driver makes of it, whatever the column holds: a text
    // kept in a number column (a damaged row) included.
    TAX_SQLITE_ONLY("its number columns keep any text and any size of number");
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    db::Connection &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE Nums (i INTEGER, n DOUBLE PRECISION, m NUMERIC(10,2))"));
    const std::vector<Value> cases = {
        0.1, 1.0 / 3, -0.0, 123456789.125, 1e300, -2.5e-300, 5e-324, 9007199254740993.0, 42, Value(),
        core::Money::fromCents(123456), QStringLiteral(" 12.5"), QStringLiteral("12abc"), QStringLiteral("abc"),
        QStringLiteral("0x1A"), QStringLiteral("+7"), QStringLiteral("1e400"), QStringLiteral("-1e-400"),
        QStringLiteral(""), QStringLiteral("  "), QStringLiteral("1,5"), QStringLiteral("inf"), QStringLiteral("NaN"),
        QStringLiteral("1.5e"), QStringLiteral("."), QStringLiteral("-"),
        // About the edges of a whole number below 2^53 times a power of ten up to 22.
        QStringLiteral("9007199254740993"), QStringLiteral("12345678901234567890"), QStringLiteral("1e22"),
        QStringLiteral("1e23"), QStringLiteral("4.35e-22"), QStringLiteral("4.35e-23"),
        QStringLiteral("1.7976931348623157e308"), QStringLiteral("2.2250738585072014e-308"), QStringLiteral("-0"),
        QStringLiteral("5."), QStringLiteral(".5"), QStringLiteral("-.5"), QStringLiteral("0.000000000000000000001"),
        QStringLiteral("1E5"), QStringLiteral("1e+05"), QStringLiteral("1e00005"), QStringLiteral("--1")};
    // Enough rows for the fetch to bring them in blocks.
    constexpr int Rows = 400;
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO Nums VALUES (?, ?, ?)"));
    for (int i = 0; i < Rows; ++i) {
        const Value &v = cases[size_t(i) % cases.size()];
        ins.execute({i, v, v});
    }
    // A text longer than any number's, last: the fetch meets it in a block and reads
    // the rows again one at a time.
    const QString longText = QStringLiteral("1") + QString(80, u'0') + QStringLiteral(".5");
    ins.execute({Rows, longText, longText});
    tx.commit();

    for (const char *column : {"n", "m"}) {
        for (const char *where : {"i < 400", "i >= 0"}) {
            const QString sql = QStringLiteral("SELECT %1 FROM Nums WHERE %2 ORDER BY i")
                                    .arg(QLatin1StringView(column), QLatin1StringView(where));
            // The driver reads a text by the locale's decimal point ("1,5" is 1.5 in a German
            // one); the layer reads every number as the driver does in C, in any locale.
            const auto want = [&] {
                const test::PinnedLocale numbers(LC_NUMERIC);
                return driverDoubles(t.connectionString(), sql.toUtf8().constData());
            }();
            const db::Recordset rs = c.query(sql);
            ASSERT_EQ(size_t(rs.recordCount()), want.size()) << qPrintable(sql);
            ASSERT_GT(want.size(), size_t(Rows - 1));
            for (size_t r = 0; r < want.size(); ++r) {
                const Value &got = rs.rows()[r][0];
                const Value &stored = cases[r % cases.size()];
                if (!want[r]) {
                    EXPECT_TRUE(got.isNull()) << column << " of row " << r << ": " << qPrintable(got.toString());
                    continue;
                }
                ASSERT_EQ(got.kind(), Value::Kind::Number) << column << " of row " << r;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got.toDouble()), std::bit_cast<std::uint64_t>(*want[r]))
                    << column << " of row " << r << " (" << qPrintable(r < size_t(Rows) ? stored.toString() : longText)
                    << "): " << got.toDouble() << " against the driver's " << *want[r];
            }
        }
    }
}

// --- a lost connection (PostgreSQL: a file engine has no connection to lose) -----------

// The server ends the session: the call that meets it fails as a lost connection, an
// open transaction with it (nothing of it written); the next call outside a transaction
// opens the connection again, once, and works.
TEST(Database, ALostConnectionOpensAgainAtTheNextCall)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    db::Connection c;
    c.open(t.connectionString());

    // Between statements, outside a transaction.
    long long before = test::sessionOf(c);
    test::endSession(t, before);
    try {
        c.scalar(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a statement ran on a lost connection";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_FALSE(e.isCommitUnknown());
    }
    EXPECT_TRUE(c.isLost());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 2")).toInt(), 2);
    EXPECT_FALSE(c.isLost());
    EXPECT_NE(test::sessionOf(c), before);

    // Inside a transaction: it is gone, and the commit says so.
    before = test::sessionOf(c);
    bool ranAfterCommit = false;
    {
        db::Transaction tx(c);
        c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
        c.afterCommit([&] { ranAfterCommit = true; });
        test::endSession(t, before);
        try {
            c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (2)"));
            tx.commit();
            ADD_FAILURE() << "committed on a lost connection";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what();
            EXPECT_FALSE(e.isCommitUnknown());
        }
    }
    EXPECT_FALSE(ranAfterCommit);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 0);

    // Between the last statement and the commit.
    before = test::sessionOf(c);
    c.begin();
    c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (3)"));
    test::endSession(t, before);
    EXPECT_THROW(c.commit(), db::DbError);
    c.rollbackAll();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 0);

    // A statement prepared on the lost connection says so, and is released safely.
    db::PreparedStatement stale = c.prepare(QStringLiteral("SELECT COUNT(*) FROM counter"));
    test::endSession(t, test::sessionOf(c));
    EXPECT_THROW(c.scalar(QStringLiteral("SELECT 1")), db::DbError);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 3")).toInt(), 3);
    try {
        stale.query({});
        ADD_FAILURE() << "a statement of the lost connection ran";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
}

// Wherever inside a transaction the session ends, the failure is a lost connection,
// whatever state the driver gives it (after a read, psqlODBC's own savepoint fails first:
// "internal SAVEPOINT failed", HY000); the transaction is gone and the next call opens again.
TEST(Database, ALossInsideATransactionIsALostConnectionWhateverTheDriversState)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    db::Connection c;
    c.open(t.connectionString());
    struct Case
    {
        const char *name;
        std::function<void()> before, after;
    };
    const auto write = [&] { c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)")); };
    const auto read = [&] { c.query(QStringLiteral("SELECT n FROM counter")); };
    const auto prepared = [&] { c.prepare(QStringLiteral("SELECT n FROM counter WHERE n > ?")).query({0}); };
    const Case cases[] = {
        {"a read, then a write", read, write},
        {"a read, then a read", read, read},
        {"a write, then a read", write, read},
        {"nothing, then a write", [] {}, write},
        {"a read, then a prepared read", read, prepared},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        {
            db::Transaction tx(c);
            k.before();
            test::endSession(t, test::sessionOf(c));
            try {
                k.after();
                tx.commit();
                ADD_FAILURE() << "it went on over a lost connection";
            } catch (const db::DbError &e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.what();
                EXPECT_FALSE(e.isCommitUnknown());
            }
        }
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 0);
    }
}

// The connection keeps one prepared statement a text, for its life: a close drops them,
// and so does a lost connection, whose next use prepares the text anew on the new session.
TEST(Database, KeptStatementsLastTheConnectionsLife)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    db::Connection c;
    c.open(t.connectionString());
    const QString insert = QStringLiteral("INSERT INTO counter (n) VALUES (?)"),
                  count = QStringLiteral("SELECT COUNT(*) FROM counter WHERE n >= ?");
    const db::KeptStatement kept = c.prepared(insert);
    EXPECT_EQ(&c.prepared(insert).statement(), &kept.statement());
    EXPECT_NE(&c.prepared(count).statement(), &kept.statement());
    for (int n = 1; n <= 3; ++n)
        c.prepared(insert).execute({n});
    EXPECT_EQ(c.prepared(count).query({2}).field(0).toInt(), 2);

    c.close();
    c.open(t.connectionString());
    EXPECT_EQ(c.prepared(count).query({1}).field(0).toInt(), 3);
    if (!test::serverEngine())
        return;
    test::endSession(t, test::sessionOf(c));
    EXPECT_THROW(c.prepared(count).query({1}), db::DbError);
    EXPECT_TRUE(c.isLost());
    EXPECT_EQ(c.prepared(count).query({1}).field(0).toInt(), 3);
    EXPECT_FALSE(c.isLost());
}

// A kept statement held while the connection lets it go for newer texts stays whole:
// the holder runs it still.
TEST(Database, AKeptStatementHeldPastTheNewestTextsStaysWhole)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    auto &&held = c.prepared(QStringLiteral("INSERT INTO counter (n) VALUES (?)"));
    held.execute({1});
    for (int i = 0; i < 64; ++i)
        c.prepared(QStringLiteral("SELECT n AS n%1 FROM counter WHERE n = ?").arg(i)).query({i});
    held.execute({2});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUM(n) FROM counter")).toInt(), 3);
}

// On a server a write's transaction id comes with its BEGIN, in one exchange, and its
// commit is one exchange; a read transaction takes no id and asks for none.
TEST(Database, AWriteTakesItsIdWithItsBeginAndAReadTakesNone)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no transaction ids";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    test::Relay relay(test::serverPort(t));
    db::Connection c;
    c.open(test::connectionThrough(t, relay.port()));
    const long long session = test::sessionOf(c);
    const auto hasId = [&] {
        return !t.connection()
                    .scalar(QStringLiteral("SELECT CAST(backend_xid AS TEXT) FROM pg_stat_activity WHERE pid = ?"),
                            {session})
                    .isNull();
    };

    int sent = relay.sends;
    {
        db::ReadTransaction read(c);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 0);
        EXPECT_FALSE(hasId());
    }
    EXPECT_EQ(relay.sends - sent, 3) << "the BEGIN with the isolation, the read, the commit";

    sent = relay.sends;
    db::Transaction tx(c);
    EXPECT_EQ(relay.sends - sent, 1);
    EXPECT_TRUE(hasId());
    c.prepared(QStringLiteral("INSERT INTO counter (n) VALUES (?)")).execute({1});
    sent = relay.sends;
    tx.commit();
    EXPECT_EQ(relay.sends - sent, 1);
    EXPECT_EQ(t.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 1);
}

// A kept statement run again binds every value afresh: a run with fewer values than the
// last never takes one of the last run's.
TEST(Database, AKeptStatementRunAgainTakesOnlyItsOwnValues)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE pairs (a INTEGER, b INTEGER)"));
    db::KeptStatement insert = c.prepared(QStringLiteral("INSERT INTO pairs (a, b) VALUES (?, ?)"));
    insert.execute({1, 2});
    insert.execute({3, 4});
    try {
        insert.execute({5});
    } catch (const db::DbError &) {
        // the driver's refusal of a mark left without a value
    }
    insert.execute({6, 7});
    const db::Recordset rows = c.query(QStringLiteral("SELECT a, b FROM pairs ORDER BY a"));
    QStringList got;
    for (const auto &row : rows.rows())
        got << row[0].toString() + u',' + (row[1].isNull() ? QStringLiteral("null") : row[1].toString());
    EXPECT_EQ(got.first(), QStringLiteral("1,2"));
    EXPECT_TRUE(got.contains(QStringLiteral("3,4")));
    EXPECT_TRUE(got.contains(QStringLiteral("6,7")));
    EXPECT_FALSE(got.contains(QStringLiteral("5,4"))) << got.join(u' ').toStdString();
}

// The connection goes with the commit's answer: the server is asked once the connection
// is open again. Committed: the commit returns and what waited for it runs. Not to be
// reached: whether it committed is not known (08007); the next call opens the connection,
// finds the work, and runs what waited for it then.
TEST(Database, ACommitWhoseAnswerIsLostIsLookedUpOnTheServer)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    test::Relay relay(test::serverPort(t));
    db::Connection c;
    c.open(test::connectionThrough(t, relay.port()));
    const auto count = [&] { return t.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(); };

    bool ranAfterCommit = false;
    c.begin();
    c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
    c.afterCommit([&] { ranAfterCommit = true; });
    relay.dropCommitReply = true;
    EXPECT_NO_THROW(c.commit());
    EXPECT_EQ(relay.commitsCut, 1);
    EXPECT_TRUE(ranAfterCommit);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count(), 1);

    ranAfterCommit = false;
    c.begin();
    c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (2)"));
    c.afterCommit([&] { ranAfterCommit = true; });
    relay.dropCommitReply = true;
    relay.refuse = true;
    try {
        c.commit();
        ADD_FAILURE() << "the commit's outcome was taken as known";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isCommitUnknown()) << e.what();
        EXPECT_TRUE(e.isConnectionLost());
    }
    EXPECT_EQ(relay.commitsCut, 2);
    EXPECT_FALSE(ranAfterCommit);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_TRUE(c.isLost());
    relay.refuse = false;
    // Open again, the connection asks the server first: the work stands, and what
    // waited for it runs now, once.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 2);
    EXPECT_TRUE(ranAfterCommit);
    ranAfterCommit = false;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 2);
    EXPECT_FALSE(ranAfterCommit);
}

// However a transaction's end fails (SQLite rolls the transaction back by itself at a
// full disk or a disk error, from a statement or at the commit, and its driver goes on as
// if it were open), the connection is out of it before the next statement: nothing of the
// failed write stands, the next write is one transaction again (its rollback leaves
// nothing, its commit stands), and nothing more of the failed one runs.
TEST(Database, AfterAFailedCommitTheNextWriteIsATransactionAgain)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &check = t.connection();
    check.execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    check.execute(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    check.execute(
        QStringLiteral("CREATE TABLE child (p INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)"));
    check.execute(QStringLiteral("CREATE TABLE big (b TEXT)"));
    db::Connection c;
    c.open(t.connectionString());
    const auto count = [&](int n) {
        return check.scalar(QStringLiteral("SELECT COUNT(*) FROM counter WHERE n = ?"), {n}).toInt();
    };
    struct Case
    {
        const char *name;
        bool sqliteOnly;
        std::function<void()> fail;
        std::function<bool(const db::DbError &)> kind;
    };
    const Case cases[] = {
        {"a deferred constraint at the commit", false,
         [&] {
             if (!test::serverEngine())
                 c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
             db::Transaction tx(c);
             c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
             c.execute(QStringLiteral("INSERT INTO child (p) VALUES (5)"));
             tx.commit();
         },
         [](const db::DbError &) { return true; }},
        {"a full database at a statement", true,
         [&] {
             c.scalar(QStringLiteral("PRAGMA max_page_count = %1")
                          .arg(c.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
             db::Transaction tx(c);
             c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
             try {
                 c.execute(QStringLiteral("INSERT INTO big (b) VALUES (?)"), {QString(100000, u'x')});
             } catch (const db::DbError &) {
                 // Caught and gone on with: what follows is no write on its own.
             }
             c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
             tx.commit();
         },
         [](const db::DbError &e) { return e.isDiskFull(); }},
        {"a disk error at the commit", true,
         [&] {
             db::Transaction tx(c);
             c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
             test::FileLimit limit(1); // the WAL's first write fails
             tx.commit();
         },
         [](const db::DbError &e) { return e.isDiskError() || e.isDiskFull(); }},
    };
    for (const Case &k : cases) {
        if (k.sqliteOnly && test::serverEngine())
            continue;
        SCOPED_TRACE(k.name);
        try {
            k.fail();
            ADD_FAILURE() << "the write went through";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(k.kind(e)) << e.what();
            if (!test::serverEngine()) {
                EXPECT_EQ(e.place(), QFileInfo(t.path()).absolutePath());
            }
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(count(1), 0);
        c.begin();
        c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (2)"));
        c.rollback();
        EXPECT_EQ(count(2), 0) << "the statement committed on its own";
        try {
            db::Transaction tx(c);
            c.prepared(QStringLiteral("INSERT INTO counter (n) VALUES (?)")).execute({3});
            tx.commit();
        } catch (const db::DbError &e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(count(3), 1);
        check.execute(QStringLiteral("DELETE FROM counter"));
    }
}

// A write whose connection went while it sat idle fails at its first step, inside its
// begin (on a server the transaction's id is its first statement): it is counted as a
// write that failed, as one failing later is; a read that fails is not. While the server
// cannot be reached, the failure names the server.
TEST(Database, AWriteThatFailsAtItsBeginIsAFailedWrite)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    test::Relay relay(test::serverPort(t));
    db::Connection c;
    c.open(test::connectionThrough(t, relay.port()));
    const auto failedWrite = [&](const std::function<void()> &f) {
        const long long before = db::Transaction::failedWrites();
        try {
            f();
            ADD_FAILURE() << "it went on over a lost connection";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what();
        }
        return db::Transaction::failedWrites() - before;
    };
    const auto write = [&] {
        db::Transaction tx(c);
        c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (1)"));
        tx.commit();
    };
    test::endSession(t, test::sessionOf(c));
    EXPECT_EQ(failedWrite(write), 1);
    test::endSession(t, test::sessionOf(c));
    EXPECT_EQ(failedWrite([&] { c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")); }), 0);

    test::endSession(t, test::sessionOf(c));
    relay.refuse = true;
    EXPECT_EQ(failedWrite(write), 1);
    try {
        write();
        ADD_FAILURE() << "wrote while the server could not be reached";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.state(), QStringLiteral("08001")) << e.what();
        EXPECT_TRUE(e.placeIsServer());
        EXPECT_TRUE(t.definition().contains(QStringLiteral("Servername=") + e.place())) << e.place().toStdString();
    }
    relay.refuse = false;
    write();
    EXPECT_EQ(t.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM counter")).toInt(), 1);
}

// A write is busy only for the time it waited on another connection's lock: its own
// statements take as long as they take, one long one or many that add up past the busy
// wait, and a lock met after long work of its own still has the whole busy wait. A limit
// the server itself sets on a statement is told as that, never as busy.
TEST(Database, AWritesOwnWorkNeverCountsAsWaitingForAnother)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "SQLite has no clock on a statement's own work";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (id INTEGER, n INTEGER)"));
    t.connection().execute(QStringLiteral("INSERT INTO counter (id, n) VALUES (1, 0)"));
    t.connection().execute(QStringLiteral("INSERT INTO counter (id, n) VALUES (2, 0)"));
    const auto wait = std::chrono::milliseconds(1000);
    enum class End { Stands, Busy, ServerLimit };
    struct Case
    {
        const char *name;
        int statements;         ///< statements of the write's own work
        double seconds;         ///< each one's work
        bool held;              ///< then it updates a row another connection holds
        const char *serverTime; ///< the session's own statement_timeout, or nothing
        End end;
    };
    const Case cases[] = {
        {"one statement longer than the busy wait", 1, 1.5, false, nullptr, End::Stands},
        {"statements that add up past the busy wait", 4, 0.4, false, nullptr, End::Stands},
        {"a held row after work of its own", 1, 0.8, true, nullptr, End::Busy},
        {"the server's own limit on a statement", 1, 1.0, false, "300", End::ServerLimit},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db::Connection holder, writer;
        holder.open(t.connectionString());
        writer.open(t.connectionString());
        writer.setBusyWait(wait);
        if (k.serverTime)
            writer.execute(QStringLiteral("SET statement_timeout = ") + QString::fromLatin1(k.serverTime));
        holder.begin();
        holder.execute(QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 2"));
        QElapsedTimer clock;
        clock.start();
        std::optional<db::DbError> failed;
        try {
            db::Transaction tx(writer);
            writer.execute(QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 1"));
            for (int i = 0; i < k.statements; ++i)
                writer.scalar(QStringLiteral("SELECT pg_sleep(?)"), {k.seconds});
            if (k.held)
                writer.execute(QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 2"));
            tx.commit();
        } catch (const db::DbError &e) {
            failed.emplace(e);
        }
        const qint64 took = clock.elapsed();
        holder.rollback();
        const qint64 work = qint64(k.statements * k.seconds * 1000);
        switch (k.end) {
        case End::Stands:
            EXPECT_FALSE(failed) << failed->what();
            EXPECT_GE(took, work);
            break;
        case End::Busy:
            ASSERT_TRUE(failed);
            EXPECT_TRUE(failed->isBusy()) << failed->what();
            // The whole busy wait, after the work.
            EXPECT_GE(took, work + wait.count() * 9 / 10);
            EXPECT_LE(took, work + wait.count() * 3 / 2);
            break;
        case End::ServerLimit:
            ASSERT_TRUE(failed);
            EXPECT_FALSE(failed->isBusy()) << failed->what();
            EXPECT_TRUE(failed->isStatementTimeout()) << failed->what();
            break;
        }
    }
}

// A write waits the busy wait in all, however many locks it meets: the server counts each
// lock wait anew, so a statement that waits for one holder and then for another who took
// the row during the wait, or a write whose statements each wait, would wait past it.
TEST(Database, AWriteWaitsTheBusyWaitInAllHoweverManyLocksItMeets)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "SQLite takes its write lock once a transaction";
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    t.connection().execute(QStringLiteral("CREATE TABLE counter (id INTEGER, n INTEGER)"));
    t.connection().execute(QStringLiteral("INSERT INTO counter (id, n) VALUES (1, 0)"));
    t.connection().execute(QStringLiteral("INSERT INTO counter (id, n) VALUES (2, 0)"));
    const auto wait = std::chrono::milliseconds(2000);
    const QString bump = QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = ?");
    struct Case
    {
        const char *name;
        int rows; ///< the rows the waiting write updates, one statement each
    };
    for (const Case &k :
         {Case{"one row, a second holder takes it during the wait", 1}, Case{"two rows, each held", 2}}) {
        SCOPED_TRACE(k.name);
        db::Connection first, second, waiter;
        for (db::Connection *c : {&first, &second, &waiter})
            c->open(t.connectionString());
        waiter.setBusyWait(wait);
        first.begin();
        first.execute(bump, {1});
        second.begin();
        std::thread secondHolder;
        if (k.rows == 1) {
            // Queued on row 1 before the waiter: it takes the row when the first holder ends.
            secondHolder = std::thread([&] {
                second.execute(bump, {1});
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                second.rollback();
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        } else {
            second.execute(bump, {2});
        }
        std::thread firstHolder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            first.rollback();
            if (k.rows == 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                second.rollback();
            }
        });
        QElapsedTimer clock;
        clock.start();
        try {
            db::Transaction tx(waiter);
            for (int row = 1; row <= k.rows; ++row)
                waiter.execute(bump, {row});
            tx.commit();
            ADD_FAILURE() << "wrote past another connection's lock";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.isBusy()) << e.what();
        }
        const qint64 waited = clock.elapsed();
        firstHolder.join();
        if (secondHolder.joinable())
            secondHolder.join();
        EXPECT_GE(waited, wait.count() * 9 / 10);
        EXPECT_LE(waited, wait.count() * 23 / 20);
    }
}

// --- the connection's state through every sequence of calls ---------------------------

// Whatever sequence of begins, commits, rollbacks, failures, losses, closes and opens
// runs (the sanitizer build also checks the connection's own rules as each call ends),
// the connection is out of any transaction after it, nothing of a write that did not
// stand is there, what waited for a commit ran only for one that stood, and the next
// write is one transaction that commits.
TEST(Database, EverySequenceOfCallsLeavesTheConnectionReadyForTheNextWrite)
{
    test::TestDatabase t(QStringLiteral("BrelMerovin2022-2"), false);
    auto &check = t.connection();
    check.execute(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    check.execute(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    check.execute(
        QStringLiteral("CREATE TABLE child (p INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)"));
    check.execute(QStringLiteral("CREATE TABLE big (b TEXT)"));
    const bool server = test::serverEngine();
    std::optional<test::Relay> relay;
    if (server)
        relay.emplace(test::serverPort(t));
    const QString through = server ? test::connectionThrough(t, relay->port()) : t.connectionString();
    db::Connection c;
    c.open(through);

    int ran = 0; // what waited for a commit and ran
    const auto write = [&](int n) { c.execute(QStringLiteral("INSERT INTO counter (n) VALUES (?)"), {n}); };
    const auto waitForCommit = [&] { c.afterCommit([&] { ++ran; }); };
    const auto count = [&](int n) {
        return check.scalar(QStringLiteral("SELECT COUNT(*) FROM counter WHERE n = ?"), {n}).toInt();
    };
    const auto fails = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const db::DbError &) {
            return true;
        }
        return false;
    };
    // SQLite: the file may not grow, and a large row then fails it at a statement.
    const auto fillDatabase = [&] {
        c.scalar(
            QStringLiteral("PRAGMA max_page_count = %1").arg(c.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
    };
    const QString large(100000, u'x');
    const QString addLarge = QStringLiteral("INSERT INTO big (b) VALUES (?)");
    const auto loseSession = [&] { test::endSession(t, test::sessionOf(c)); };

    enum Engines { Both, FileOnly, ServerOnly };
    struct Case
    {
        const char *name;
        Engines engines;
        std::function<void()> run;
        int stands; ///< rows of the sequence's writes (n = 1) standing after it
        int ran;    ///< what waited for its commits and ran, by the end of the next write
    };
    const Case cases[] = {
        {"nested levels commit", Both,
         [&] {
             c.begin();
             c.begin();
             write(1);
             waitForCommit();
             c.commit();
             EXPECT_TRUE(c.inTransaction());
             c.commit();
         },
         1, 1},
        {"an inner level rolls back, the outer commit refuses", Both,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             c.begin();
             write(1);
             c.rollback();
             EXPECT_TRUE(c.inTransaction());
             EXPECT_THROW(c.commit(), db::DbError);
         },
         0, 0},
        {"an inner level rolls back, then a close", Both,
         [&] {
             c.begin();
             c.begin();
             write(1);
             waitForCommit();
             c.rollback();
             c.close();
         },
         0, 0},
        {"a rollback drops what waited", Both,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             c.rollback();
         },
         0, 0},
        {"every level rolled back at once", Both,
         [&] {
             for (int level = 0; level < 3; ++level)
                 c.begin();
             write(1);
             waitForCommit();
             c.rollbackAll();
         },
         0, 0},
        {"reopened inside a transaction", Both,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             c.reopen();
         },
         0, 0},
        {"opened again inside a transaction", Both,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             c.open(through);
         },
         0, 0},
        {"a commit and rollbacks with none open", Both,
         [&] {
             EXPECT_THROW(c.commit(), db::DbError);
             c.rollback();
             c.rollbackAll();
         },
         0, 0},
        {"calls on a closed connection", Both,
         [&] {
             c.close();
             EXPECT_THROW(c.begin(), db::DbError);
             EXPECT_THROW(write(1), db::DbError);
             EXPECT_THROW(c.commit(), db::DbError);
             c.rollback();
             c.close();
         },
         0, 0},
        {"a statement prepared before a close", Both,
         [&] {
             db::PreparedStatement stale = c.prepare(QStringLiteral("INSERT INTO counter (n) VALUES (?)"));
             c.close();
             c.open(through);
             c.begin();
             EXPECT_THROW(stale.execute({1}), db::DbError);
             c.rollback();
         },
         0, 0},
        {"the busy wait set inside a transaction", Both,
         [&] {
             c.begin();
             c.setBusyWait(std::chrono::milliseconds(5000));
             write(1);
             waitForCommit();
             c.commit();
             c.setBusyWait(db::Connection::DefaultBusyWait);
         },
         1, 1},
        {"what waited for a commit writes in a transaction of its own", Both,
         [&] {
             c.begin();
             write(1);
             c.afterCommit([&] {
                 ++ran;
                 db::Transaction tx(c);
                 write(1);
                 waitForCommit();
                 tx.commit();
             });
             c.commit();
         },
         2, 2},
        {"what waited for a commit fails", Both,
         [&] {
             c.begin();
             write(1);
             c.afterCommit([] { throw db::DbError(QStringLiteral("what waited failed"), {}); });
             EXPECT_THROW(c.commit(), db::DbError);
         },
         1, 0},
        {"a deferred constraint fails the commit", Both,
         [&] {
             if (!server)
                 c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
             c.begin();
             write(1);
             c.execute(QStringLiteral("INSERT INTO child (p) VALUES (5)"));
             waitForCommit();
             EXPECT_THROW(c.commit(), db::DbError);
         },
         0, 0},
        {"a full database at a kept statement, then the rest of the write", FileOnly,
         [&] {
             fillDatabase();
             c.begin();
             write(1);
             waitForCommit();
             EXPECT_THROW(c.prepared(addLarge).execute({large}), db::DbError);
             EXPECT_THROW(write(1), db::DbError);
             EXPECT_THROW(c.commit(), db::DbError);
         },
         0, 0},
        {"a full database, then an inner begin and a close", FileOnly,
         [&] {
             fillDatabase();
             c.begin();
             write(1);
             EXPECT_THROW(c.execute(addLarge, {large}), db::DbError);
             EXPECT_THROW(c.begin(), db::DbError);
             c.rollback();
             c.close();
         },
         0, 0},
        {"a full database, then reopened", FileOnly,
         [&] {
             fillDatabase();
             c.begin();
             write(1);
             waitForCommit();
             EXPECT_THROW(c.execute(addLarge, {large}), db::DbError);
             c.reopen();
         },
         0, 0},
        {"a full database outside a transaction", FileOnly,
         [&] {
             fillDatabase();
             EXPECT_THROW(c.execute(addLarge, {large}), db::DbError);
             c.scalar(QStringLiteral("PRAGMA max_page_count = 1073741823"));
         },
         0, 0},
        {"a disk error at the commit", FileOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             test::FileLimit limit(1); // the WAL's first write fails
             EXPECT_THROW(c.commit(), db::DbError);
         },
         0, 0},
        {"the connection goes inside a transaction, then the commit", ServerOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             loseSession();
             EXPECT_TRUE(fails([&] { write(1); }));
             EXPECT_TRUE(c.isLost());
             EXPECT_THROW(c.commit(), db::DbError);
         },
         0, 0},
        {"the connection goes inside a transaction, then an inner level and every level rolled back", ServerOnly,
         [&] {
             c.begin();
             write(1);
             loseSession();
             EXPECT_TRUE(fails([&] { write(1); }));
             c.begin();
             c.commit();
             c.rollbackAll();
         },
         0, 0},
        {"the connection goes inside a transaction, then a close", ServerOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             loseSession();
             EXPECT_TRUE(fails([&] { write(1); }));
             c.close();
         },
         0, 0},
        {"the connection goes inside a transaction, then reopened", ServerOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             loseSession();
             EXPECT_TRUE(fails([&] { write(1); }));
             c.reopen();
         },
         0, 0},
        {"the connection goes before the commit", ServerOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             loseSession();
             EXPECT_THROW(c.commit(), db::DbError);
         },
         0, 0},
        {"the connection goes inside a read", ServerOnly,
         [&] {
             c.begin(db::Connection::Access::ReadOnly);
             c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter"));
             loseSession();
             EXPECT_TRUE(fails([&] { c.scalar(QStringLiteral("SELECT COUNT(*) FROM counter")); }));
             c.rollback();
         },
         0, 0},
        {"the connection goes outside a transaction, then a write", ServerOnly,
         [&] {
             loseSession();
             EXPECT_TRUE(fails([&] { c.scalar(QStringLiteral("SELECT 1")); }));
             db::Transaction tx(c);
             write(1);
             waitForCommit();
             tx.commit();
         },
         1, 1},
        {"the connection goes outside a transaction, then a close", ServerOnly,
         [&] {
             loseSession();
             EXPECT_TRUE(fails([&] { c.scalar(QStringLiteral("SELECT 1")); }));
             c.close();
         },
         0, 0},
        {"a commit's answer lost and looked up at once", ServerOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             relay->dropCommitReply = true;
             c.commit();
         },
         1, 1},
        {"a commit's answer lost while the server cannot be reached", ServerOnly,
         [&] {
             c.begin();
             write(1);
             waitForCommit();
             relay->dropCommitReply = true;
             relay->refuse = true;
             EXPECT_THROW(c.commit(), db::DbError);
             EXPECT_TRUE(c.isLost());
             EXPECT_THROW(c.begin(), db::DbError);
             relay->refuse = false;
         },
         1, 1},
    };
    for (const Case &k : cases) {
        if ((k.engines == FileOnly && server) || (k.engines == ServerOnly && !server))
            continue;
        SCOPED_TRACE(k.name);
        ran = 0;
        k.run();
        // Closed: opened again the way it was (a lost one opens at the next call by itself).
        if (!c.isOpen() && !c.isLost())
            c.reopen();
        EXPECT_FALSE(c.inTransaction());
        try {
            db::Transaction tx(c);
            write(2);
            waitForCommit();
            tx.commit();
        } catch (const db::DbError &e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_FALSE(c.isLost());
        EXPECT_EQ(count(1), k.stands);
        EXPECT_EQ(count(2), 1);
        EXPECT_EQ(ran, k.ran + 1);
        check.execute(QStringLiteral("DELETE FROM counter"));
    }
}
