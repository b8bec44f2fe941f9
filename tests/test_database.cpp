#include "database.h"
#include "testdb.h"

#include <gtest/gtest.h>

using db::Value;

TEST(Database, BoundTextKeepsApostrophesAndUnicode)
{
    test::TestDatabase t;
    auto &c = t.connection();
    const QString name = QStringLiteral("O'Brien's \u00c9milie \u4e2d -- '; DROP TABLE ZRMaster; --");
    t.insert(QStringLiteral("ZRMaster"), {{"BillNo", QStringLiteral("    25")}, {"Control", QStringLiteral("000025")},
                                          {"Name", name}});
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
    t.insert(QStringLiteral("ZRReceipt"),
             {{"Recnum", QStringLiteral("202210030057")}, {"AdjNo", 3}, {"County", core::Money::fromCents(10005)},
              {"RDate", QDate(2022, 10, 3)}, {"VDate", Value()}, {"Name", QStringLiteral("Smith")}});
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
    db::Recordset rs = c.query(QStringLiteral("SELECT Recnum FROM ZRReceipt WHERE RDate >= ? AND RDate <= ? ORDER BY RDate"),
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
    EXPECT_EQ(db::Connection::dataSourceDatabase(QStringLiteral("BrelMerovin2022-2-2021")), t.path());
}
