/*
 * Checks that a save goes through only while the database still matches what was shown. A
 * RowsShown is taken first, from a query's row or by rowsNow(); then something changes the tables,
 * and checkedSave() compares again before it runs the write passed to it. The parameterised test
 * changes the rows from a second connection, one change per case, and the last test narrows the
 * comparison to named columns.
 */
#include "checkedsave.h"
#include "testdb.h"

#include <gtest/gtest.h>

using data::CheckedRows;
using data::RowsShown;

namespace {

QString s(const char *t)
{
    return QString::fromLatin1(t);
}

// The master row by its bill number, AdjFlag aside, with its snapshots and address rows.
CheckedRows masterRows()
{
    // No columns are named, so a change to one like Name counts without being listed. The counted
    // tables add their number of rows for the bill, which is how a new snapshot or address row is
    // noticed.
    return {.table = s("ZRMaster"),
            .key = s("BillNo"),
            .ignored = {s("AdjFlag")},
            .counted = {s("ZRAdjust"), s("ZRAddress")},
            .lockColumn = s("AdjFlag")};
}

struct SaveCase
{
    const char *name;
    const char *otherDesk; ///< what another desk runs between the show and the save; none: nothing
    bool saved;
};

class CheckedSave : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(CheckedSave, WritesOnlyOverRowsAsShown)
{
    const SaveCase &sc = GetParam();
    test::TestDatabase t;
    t.seedMinimal();
    t.insert(s("ZRMaster"), {{"BillNo", s("     7")},
                             {"Control", s("100007")},
                             {"Name", s("OLD NAME")},
                             {"AdjFlag", s(" ")},
                             {"CAddrFlag", s(" ")}});
    db::Connection &c = t.connection();
    const CheckedRows rows = masterRows();
    // The zeros are the row counts of ZRAdjust and ZRAddress, in the order of counted. The next
    // check proves that a fresh look at the database gives the same value.
    const RowsShown shown =
        data::rowsShown(rows, c.query(s("SELECT * FROM ZRMaster WHERE BillNo = ?"), {s("     7")}), {0, 0});
    EXPECT_EQ(data::rowsNow(c, rows, s("     7")), shown);

    if (sc.otherDesk) {
        // A connection of its own, closed before the save starts, so the save meets a finished
        // change.
        db::Connection other;
        other.open(t.connectionString());
        other.execute(s(sc.otherDesk));
        other.close();
    }
    bool wrote = false;
    // The flag tells a write that never ran from one that ran and was rolled back; the count of
    // SAVED rows alone could not.
    const bool saved = data::checkedSave(c, rows, s("     7"), shown, [&] {
        wrote = true;
        c.execute(s("UPDATE ZRMaster SET Addr3 = 'SAVED' WHERE BillNo = ?"), {s("     7")});
    });
    EXPECT_EQ(saved, sc.saved);
    EXPECT_EQ(wrote, sc.saved);
    // Holds for a refused save as well: neither outcome may leave a transaction open.
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE Addr3 = 'SAVED'")).toInt(), sc.saved ? 1 : 0);
}

// Bill numbers are padded to six characters, so the added rows must carry the same five blanks to
// belong to bill 7.
const SaveCase saveCases[] = {
    {"Unchanged", nullptr, true},
    {"ColumnChanged", "UPDATE ZRMaster SET Name = 'NEW NAME'", false},
    {"IgnoredColumnChanged", "UPDATE ZRMaster SET AdjFlag = 'A'", true},
    {"SnapshotAdded", "INSERT INTO ZRAdjust (BillNo, AdjNo) VALUES ('     7', 1)", false},
    {"AddressRowAdded", "INSERT INTO ZRAddress (BillNo, AddrID) VALUES ('     7', 1)", false},
    {"RowDeleted", "DELETE FROM ZRMaster", false},
};
INSTANTIATE_TEST_SUITE_P(Rows, CheckedSave, ::testing::ValuesIn(saveCases),
                         [](const auto &row) { return std::string(row.param.name); });

// Named columns are compared as listed; the others may change.
TEST(CheckedSaveColumns, OnlyTheNamedColumnsCount)
{
    test::TestDatabase t;
    t.seedMinimal();
    t.insert(s("ZRMaster"), {{"BillNo", s("     8")},
                             {"Control", s("100008")},
                             {"Name", s("A")},
                             {"CPayFlag", s(" ")},
                             {"CAddrFlag", s(" ")}});
    db::Connection &c = t.connection();
    CheckedRows rows = masterRows();
    rows.columns = {s("Name"), s("CAddrFlag")};
    rows.counted = {s("ZRAddress")};
    rows.lockColumn = s("CAddrFlag");
    const RowsShown shown = data::rowsNow(c, rows, s("     8"));
    // Each entry is column=value in the order listed, blanks kept, so a blank flag gives
    // "CAddrFlag= ".
    EXPECT_EQ(shown.columns, (QStringList{s("Name=A"), s("CAddrFlag= ")}));
    EXPECT_EQ(shown.counts, QList<qint64>{0});
    c.execute(s("UPDATE ZRMaster SET CPayFlag = 'D'"));
    // The empty write changes nothing, so the same shown value serves both saves: CPayFlag is not
    // listed and passes, CAddrFlag is listed and stops the second.
    EXPECT_TRUE(data::checkedSave(c, rows, s("     8"), shown, [] {}));
    c.execute(s("UPDATE ZRMaster SET CAddrFlag = 'A'"));
    EXPECT_FALSE(data::checkedSave(c, rows, s("     8"), shown, [] {}));
}

} // namespace
