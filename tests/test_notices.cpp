// The second notices and the three-across labels, real estate and per capita, on the
// recording surface: the windows' checks and runs, the amounts table as data, the
// pages' places, and golden dumps of a notice of each kind with its mailer page.

#include "countycitycases.h"
#include "dates.h"
#include "drawingsurface.h"
#include "frmPCPrint3UpLabels.h"
#include "frmPCPrintSecondNotices.h"
#include "frmREPrint3UpLabels.h"
#include "frmREPrintSecondNotices.h"
#include "dumps.h"
#include "golden.h"
#include "labels.h"
#include "noticeamounts.h"
#include "noticepages.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "textdump.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using data::BillKind;
using notices::NoticeState;

QString s(const char16_t *t)
{
    return QString::fromUtf16(t);
}

/// A six-character bill number as stored: right-aligned in blanks.
QString billNo(int n)
{
    // 12 becomes four blanks and "12". With this padding the text order of numeric bills is their
    // number order: "    12" sorts before "   130".
    return QString::number(n).rightJustified(6, u' ');
}

using Columns = std::vector<std::pair<const char *, db::Value>>;

/// The texts drawn at an X, in order.
QStringList textsAt(const RecordingSurface &page, double x)
{
    // The X is compared exactly, so this finds texts only where the left margin is the one the
    // caller's number assumes.
    QStringList out;
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text && c.x1 == x)
            out << c.text;
    return out;
}

// Returns the match after skipping the first "from" ones, so 0 gives the first and 1 the second;
// null if there are too few. The callers use the pointer before the surface is cleared or drawn on
// again.
const DrawCommand *firstText(const RecordingSurface &page, const QString &text, int from = 0)
{
    int seen = 0;
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text && c.text == text && seen++ >= from)
            return &c;
    return nullptr;
}

// The last page that carries something drawn, 0 if there is none. Page breaks are skipped, so a
// break after the last label does not count as a page.
int textPages(const RecordingSurface &page)
{
    int last = 0;
    for (const DrawCommand &c : page.commands())
        if (c.kind != DrawCommand::Kind::NewPage)
            last = std::max(last, c.page);
    return last;
}

// ---- The amounts table as data ----

/// A row holding every column the tables read, null unless given.
db::Recordset rowOf(const QStringList &columns, Columns given)
{
    // Default-constructed values stand for null, so a case names only the columns it cares about.
    std::vector<db::Value> values(size_t(columns.size()));
    for (const auto &[name, value] : given) {
        const qsizetype i = columns.indexOf(QString::fromLatin1(name));
        // A misspelt column name fails the test here; otherwise it would leave the real column
        // null and the case would check something else.
        EXPECT_GE(i, 0) << name;
        if (i >= 0)
            values[size_t(i)] = value;
    }
    return db::Recordset::fromParts(columns, {values});
}

const QStringList MasterColumns{s(u"District"), s(u"Ward"),     s(u"CPayFlag"), s(u"TPayFlag"),
                                s(u"SPayFlag"), s(u"Pay1Flag"), s(u"Pay2Flag"), s(u"Pay3Flag")};
// Built by a lambda called on the spot. Each face column is followed by its penalty-period twin:
// County and PCounty, then at the end Payment1 and PenPayment1 up to the third instalment.
const QStringList AmountColumns = [] {
    QStringList out;
    for (const char16_t *face :
         {u"County", u"C1Face", u"C2Face", u"Twp", u"S1Face", u"S2Face", u"S3Face", u"School", u"Sch1Face",
          u"CPerCapita", u"COccupation", u"TPerCapita", u"TOccupation", u"SPerCapita", u"SOccupation"})
        out << s(face) << s(u"P") + s(face);
    for (int n = 1; n <= 3; ++n)
        out << s(u"Payment%1").arg(n) << s(u"PenPayment%1").arg(n);
    return out;
}();
// The district's levy columns. A value here can make a row print though the bill's face is 0: LMR
// does it for the county row and TMO for the municipal occupation row in the cases below.
const QStringList DistrictColumns{s(u"LMR"), s(u"TMR"), s(u"SMR"), s(u"S1MR"), s(u"S1TaxName"),
                                  s(u"TPC"), s(u"TMO"), s(u"SPC"), s(u"SMO")};

// One bill and its district as plain data, with the notice rows expected of them. Columns left out
// of the three lists are null in the built rows.
struct TableCase
{
    const char *name;
    BillKind kind;
    Columns master, amounts, district;
    // The boxes that waive a penalty, in order. The cases below set the first for the county, the
    // third for the school and the fourth for the instalments.
    notices::PenaltyBoxes boxes;
    // A null twpboro becomes a null column value, which is not the same case as having no
    // municipality row at all.
    const char16_t *twpboro, *btFlag;
    QStringList expected; ///< "title|face|penalty|total"
    // Leaves the municipality record set without a row, so both the name and the BTFlag are
    // missing.
    bool noMunicipalityRow = false;
};

// Builds the notice state by hand, without a window or a query, and turns the computed amount
// lines into text so that a mismatch prints readably.
QStringList linesOf(const TableCase &c)
{
    NoticeState st;
    st.kind = c.kind;
    // Every body counts as billed, so a row missing from the result is missing because of the pay
    // flags, the amounts or the municipality's name.
    st.countyBilled = st.twpBilled = st.schoolBilled = true;
    st.noticeBills = rowOf(MasterColumns, c.master);
    st.amountRow = rowOf(AmountColumns, c.amounts);
    st.districtRow = rowOf(DistrictColumns, c.district);
    // Either one row or none; the amounts code has to cope with an empty record set.
    std::vector<std::vector<db::Value>> municipality;
    if (!c.noMunicipalityRow)
        municipality.push_back({c.twpboro ? db::Value(s(c.twpboro)) : db::Value(), s(c.btFlag)});
    st.municipalityRow = db::Recordset::fromParts({s(u"Twpboro"), s(u"BTFlag")}, municipality);
    // The blanks are deliberate data: the county debt title is expected with its padding kept,
    // while the special tax name below comes out trimmed.
    st.countyDebtName = s(u"DEBT      ");
    st.specials[0] = {s(u"STREETS   "), 0.0};
    st.noPenalty = c.boxes;
    // Title, face, penalty and total are joined in that order. The amounts go through
    // NoticeAmount, so the expected texts also fix the dollar sign, the commas and where the minus
    // stands.
    QStringList out;
    for (const notices::AmountLine &l : notices::amountLines(st))
        out << l.title + u'|' + notices::NoticeAmount(l.face) + u'|' + notices::NoticeAmount(l.penalty) + u'|' +
                   notices::NoticeAmount(l.total);
    return out;
}

TEST(NoticeAmounts, RowsOfTheTable)
{
    // The flags as stored: a letter for a settled bill, a blank for an open one.
    const db::Value paid = s(u"F"), unpaid = s(u" ");
    // Paid county and municipality: the school rows alone.
    const Columns instalments{{"CPayFlag", paid},    {"TPayFlag", paid},   {"SPayFlag", s(u"I")},
                              {"Pay1Flag", s(u"P")}, {"Pay2Flag", unpaid}, {"Pay3Flag", db::Value()}};
    // The first instalment is paid; the second has a blank flag and the third a null one, and both
    // count as due. Face is 100 + 100 = 200, penalty-period amount 110 + 110 = 220, so the penalty
    // is 20.
    const Columns instalmentAmounts{{"School", 300.0},     {"Payment1", 100.0},    {"Payment2", 100.0},
                                    {"Payment3", 100.0},   {"PenPayment1", 110.0}, {"PenPayment2", 110.0},
                                    {"PenPayment3", 110.0}};
    // 50 of municipal tax and 10 of special tax, each with a tenth on top. Shown on separate rows
    // they are 55 and 11; folded into one they make 60, 6 and 66.
    const Columns municipal{{"Twp", 50.0}, {"PTwp", 55.0}, {"S1Face", 10.0}, {"PS1Face", 11.0}};
    // The penalty column is the penalty-period amount less the face, so a PenPayment1 of 0 against
    // a face of 100 gives -100 and a total of 0. A ticked box sets the penalty to 0 and the total
    // to the face. The county's box covers the debt row as well, but the school's box does not
    // touch a school tax paid by instalments, which has a box of its own.
    const TableCase cases[] = {
        {"instalments_2_and_3",
         BillKind::RealEstate,
         instalments,
         instalmentAmounts,
         {},
         {},
         u"Elm Township",
         u"T",
         {s(u"SCHOOL (I)|$200.00|$20.00|$220.00")}},
        {"instalment_box",
         BillKind::RealEstate,
         instalments,
         instalmentAmounts,
         {},
         {false, false, false, true},
         u"Elm Township",
         u"T",
         {s(u"SCHOOL (I)|$200.00|$0.00|$200.00")}},
        {"school_box_leaves_instalments",
         BillKind::RealEstate,
         instalments,
         instalmentAmounts,
         {},
         {false, false, true, false},
         u"Elm Township",
         u"T",
         {s(u"SCHOOL (I)|$200.00|$20.00|$220.00")}},
        // Kept as it stands: the first instalment's own penalty amount, 0.
        {"first_instalment_penalty_0",
         BillKind::RealEstate,
         {{"CPayFlag", paid}, {"TPayFlag", paid}, {"SPayFlag", s(u"I")}, {"Pay2Flag", paid}, {"Pay3Flag", paid}},
         {{"School", 300.0}, {"Payment1", 100.0}, {"PenPayment1", 0.0}},
         {},
         {},
         u"Elm Township",
         u"T",
         {s(u"SCHOOL (I)|$100.00|-$100.00|$0.00")}},
        {"special_tax_1_own_row",
         BillKind::RealEstate,
         {{"District", s(u"13")}, {"Ward", s(u"1")}, {"CPayFlag", paid}, {"SPayFlag", paid}},
         municipal,
         {},
         {},
         u"Elm Township",
         u"T",
         {s(u"TOWNSHIP|$50.00|$5.00|$55.00"), s(u"STREETS|$10.00|$1.00|$11.00")}},
        {"130_folds_special_tax_1",
         BillKind::RealEstate,
         {{"District", s(u"13")}, {"Ward", s(u"0")}, {"CPayFlag", paid}, {"SPayFlag", paid}},
         municipal,
         {},
         {},
         u"Elm Borough",
         u"B",
         {s(u"BOROUGH|$60.00|$6.00|$66.00")}},
        {"county_box_rows_1_and_2",
         BillKind::RealEstate,
         {{"SPayFlag", paid}},
         {{"County", 100.0},
          {"PCounty", 110.0},
          {"C2Face", 1000.0},
          {"PC2Face", 1100.0},
          {"Twp", 50.0},
          {"PTwp", 55.0}},
         {},
         {true, false, false, false},
         u"Elm City",
         u"C",
         {s(u"COUNTY|$100.00|$0.00|$100.00"), s(u"DEBT      |$1,000.00|$0.00|$1,000.00"),
          s(u"CITY|$50.00|$5.00|$55.00")}},
        // The county city: no municipal row, its special taxes still print.
        {"county_city",
         BillKind::RealEstate,
         {{"CPayFlag", paid}, {"SPayFlag", paid}},
         municipal,
         {},
         {},
         u"Quarrytown City",
         u"C",
         {s(u"STREETS|$10.00|$1.00|$11.00")}},
        {"county_city_name_case_counts",
         BillKind::RealEstate,
         {{"CPayFlag", paid}, {"SPayFlag", paid}},
         {{"Twp", 50.0}, {"PTwp", 55.0}},
         {},
         {},
         u"QUARRYTOWN CITY",
         u"C",
         {s(u"CITY|$50.00|$5.00|$55.00")}},
        // Levied but nothing on the bill: the row prints its penalty-period amount.
        {"levied_face_0",
         BillKind::RealEstate,
         {{"TPayFlag", paid}, {"SPayFlag", paid}},
         {{"PCounty", 5.0}},
         {{"LMR", 0.25}},
         {},
         u"Elm Township",
         u"T",
         {s(u"COUNTY|$0.00|$5.00|$5.00")}},
        {"paid_flags_print_nothing",
         BillKind::RealEstate,
         {{"CPayFlag", s(u"D")}, {"TPayFlag", s(u"P")}, {"SPayFlag", s(u"X")}},
         {{"County", 1.0}, {"Twp", 1.0}, {"School", 1.0}, {"Sch1Face", 1.0}},
         {},
         {},
         u"Elm Township",
         u"T",
         {}},
        {"pc_every_row",
         BillKind::PerCapita,
         {{"CPayFlag", s(u"")}},
         {{"CPerCapita", 5.0},
          {"PCPerCapita", 5.5},
          {"COccupation", 1.0},
          {"PCOccupation", 1.1},
          {"TPerCapita", 5.0},
          {"PTPerCapita", 5.5},
          {"TOccupation", 2.0},
          {"PTOccupation", 2.2},
          {"SPerCapita", 5.0},
          {"PSPerCapita", 5.5},
          {"SOccupation", 3.0},
          {"PSOccupation", 3.3}},
         {},
         {},
         u"Elm Borough",
         u"B",
         {s(u"COUNTY P/C|$5.00|$0.50|$5.50"), s(u"COUNTY OCC|$1.00|$0.10|$1.10"), s(u"BOROUGH P/C|$5.00|$0.50|$5.50"),
          s(u"BOROUGH OCC|$2.00|$0.20|$2.20"), s(u"SCHOOL P/C|$5.00|$0.50|$5.50"), s(u"SCHOOL OCC|$3.00|$0.30|$3.30")}},
        {"pc_county_city_levied",
         BillKind::PerCapita,
         {{"CPayFlag", paid}, {"SPayFlag", paid}},
         {{"TPerCapita", 5.0}, {"PTPerCapita", 5.5}},
         {{"TPC", 5.0}, {"TMO", 2.0}},
         {},
         u"Quarrytown",
         u"C",
         {}},
        {"pc_levied_occupation_face_0",
         BillKind::PerCapita,
         {{"CPayFlag", paid}, {"SPayFlag", paid}},
         {{"PTOccupation", 2.0}},
         {{"TMO", 2.0}},
         {},
         u"Elm Township",
         u"T",
         {s(u"TOWNSHIP OCC|$0.00|$2.00|$2.00")}},
    };
    for (const TableCase &c : cases)
        EXPECT_EQ(linesOf(c), c.expected) << c.name;
}

// Both kinds: no municipal row where the name does not differ from "Quarrytown", a
// null name included; a district without a tbl_Twpboro row keeps it (its word
// TOWNSHIP, there being no BTFlag).
TEST(NoticeAmounts, TheCountyCityHasNoMunicipalRow)
{
    // With the county and the school paid, whatever is left on the notice is municipal, so an
    // empty list means exactly that the municipal row was left out.
    const db::Value paid = s(u"F");
    const Columns flags{{"CPayFlag", paid}, {"SPayFlag", paid}};
    // Real-estate and per-capita columns sit in one row; each kind reads its own, so the same data
    // serves both.
    const Columns amounts{{"Twp", 50.0}, {"PTwp", 55.0}, {"TPerCapita", 5.0}, {"PTPerCapita", 5.5}};
    // The name cases come from a shared table, which says for each name whether the municipal row
    // is left out.
    for (const test::CountyCityCase &c : test::CountyCityCases) {
        SCOPED_TRACE(c.name);
        for (const BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
            const bool re = kind == BillKind::RealEstate;
            const TableCase t{c.name, kind, flags, amounts, {}, {}, c.twpboro, u"C", {}, c.noRow};
            // The word comes from the BTFlag: C gives CITY, and without a municipality row there
            // is no flag and the word falls back to TOWNSHIP.
            const QString word = c.noRow ? s(u"TOWNSHIP") : s(u"CITY");
            const QStringList municipal{re ? word + s(u"|$50.00|$5.00|$55.00") : word + s(u" P/C|$5.00|$0.50|$5.50")};
            EXPECT_EQ(linesOf(t), c.municipalLeftOut ? QStringList() : municipal)
                << (re ? "real estate" : "per capita");
        }
    }
}

TEST(NoticeInput, ChecksInOrder)
{
    // No time frame is chosen while the other boxes are acceptable, so the missing frame is the
    // one thing to refuse.
    notices::NoticeInput in{s(u" 12.4 "), std::nullopt, s(u"0"), s(u"0"), QString()};
    notices::InputCheck check = notices::checkInput(in);
    EXPECT_EQ(check.message, s(u"Billing Time Frame must be selected."));
    EXPECT_EQ(check.title, s(u"Enter Billing Time Frame"));
    // 12.4 between blanks becomes the stored form of bill 12. The formatted number comes back even
    // with a refusal, so the window can show it.
    EXPECT_EQ(check.startBill, s(u"    12")); // formatted before the refusal
    // The mailers box is dealt with after the time frame, so a refusal there leaves it alone.
    EXPECT_FALSE(check.mailersText);

    in.frame = notices::TimeFrame::Late;
    // Negative and fractional margins are accepted; -720.6 goes to the nearest whole number, -721.
    in.leftMargin = s(u"-720.6");
    check = notices::checkInput(in);
    EXPECT_FALSE(check.refused());
    // An empty box stands for no limit, written as 9999999 both in the text to show and in the
    // number used.
    EXPECT_EQ(check.mailersText, s(u"9999999"));
    EXPECT_EQ(check.mailers, 9999999);
    EXPECT_EQ(check.leftMargin, -721); // whole twips: margins may move the page up and left
}

// ---- The runs through the windows ----

class NoticesTest : public test::ProgramTest
{
protected:
    // Declared in the fixture, so each test starts with its own database and an empty recorded
    // page.
    test::TestDatabase db;
    RecordingSurface page;

    // The order matters: the rows are seeded before the program opens the database, and the letter
    // printer is set up last, on the open program. Tests can then add bills and press OK at once.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fixed day keeps the runs independent of the real calendar; the tests add their tax
        // rows for 2022.
        core::setToday(QDate(2022, 3, 1));
        db.seedMinimal();
        openProgram(db);
        useLetterPrinter(db, page);
    }

    /// A bill of district 01-1 with the columns given.
    void addBill(BillKind kind, const QString &number, const Columns &values)
    {
        // District, ward and city are filled in first and the caller's columns are set after them,
        // so a test can move a bill to another district by naming District again.
        db::Row row;
        row.set(s(u"BillNo"), number);
        // The control number is the bill number with zeros for its leading blanks: "    12" gives
        // 000012, while A00001 already fills six characters and stays.
        row.set(s(u"Control"), number.trimmed().rightJustified(6, u'0'));
        row.set(s(u"District"), s(u"01"));
        row.set(s(u"Ward"), s(u"1"));
        row.set(s(u"City"), s(u"Elm Hollow"));
        for (const auto &[column, value] : values)
            row.set(QString::fromLatin1(column), value);
        // The kind chooses the master table, so both kinds of bill share this one path.
        MainConnection.insert(data::info(kind).master, row);
    }
    /// A real-estate bill owing its county face of 100.00; pay flags null.
    void addRE(const QString &number, const Columns &extra = {})
    {
        Columns values{{"Name", s(u"Owner ") + number.trimmed()},
                       {"Addr1", s(u"1 Main St")},
                       {"State", s(u"PA")},
                       {"ZipCode", s(u"17401")},
                       {"County", 100.0},
                       {"PCounty", 110.0}};
        // Extras go after the defaults, so a test that passes County as 0.0 gets a bill that owes
        // nothing.
        values.insert(values.end(), extra.begin(), extra.end());
        addBill(BillKind::RealEstate, number, values);
    }
    /// A per-capita bill owing its county per capita of 5.00.
    void addPC(const QString &number, const Columns &extra = {})
    {
        // No street or state is given, as most per-capita tests need only the amounts; a test that
        // prints addresses passes them in extra.
        Columns values{{"Name", s(u"Resident ") + number.trimmed()}, {"CPerCapita", 5.0}, {"PCPerCapita", 5.5}};
        values.insert(values.end(), extra.begin(), extra.end());
        addBill(BillKind::PerCapita, number, values);
    }

    /// OK on a second-notice window with the start bill and mailers given.
    template <class W> W &run(const QString &start, const QString &mailers = QString(), bool printAddr = false)
    {
        // A window still open is used again, so margins, year and billing options that a test set
        // beforehand stay in force. The start bill, mailer and address boxes are overwritten on
        // each call. The click runs the whole print, so the answers to its messages must be queued
        // before calling.
        W &w = instance<W>();
        w.txtSBillNo->setText(start);
        w.txtNumberOfMailers->setText(mailers);
        w.chkPrintAddr->setValue(printAddr ? 1 : 0);
        w.cmdOK_Click();
        return w;
    }
    frmREPrintSecondNotices &runRE(const QString &start, const QString &mailers = QString(), bool printAddr = false)
    {
        return run<frmREPrintSecondNotices>(start, mailers, printAddr);
    }

    /// The bill numbers of the notices drawn, in order.
    QStringList noticeBills() const
    {
        QStringList out;
        // The prefix is eight characters long; what follows is the bill number with its leading
        // blanks, which compares directly with billNo().
        for (const QString &t : page.texts())
            if (t.startsWith(u"Bill #: "))
                out << t.mid(8);
        return out;
    }
};

TEST_F(NoticesTest, StartBillRangeAndOrder)
{
    // Starting at 12 must drop bill 11. Of the lettered numbers the A bill is printed, after the
    // numeric ones, while the N and X bills are not.
    for (const QString &b : {billNo(11), billNo(12), billNo(130), s(u"A00001"), s(u"N00001"), s(u"X00001")})
        addRE(b);
    // A refusal after the start bill leaves it formatted.
    frmREPrintSecondNotices &w = instance<frmREPrintSecondNotices>();
    // An empty left margin is refused only after the start bill has been accepted and rewritten,
    // which is the state the next check looks at.
    w.txtLeftMargin->setText(QString());
    dialogs.answer(mb::OK);
    runRE(s(u"12"));
    EXPECT_EQ(w.txtSBillNo->Text(), s(u"    12"));
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Left Margin Must Be Specified")});

    dialogs.clear();
    // The same window goes on with a valid margin; the refusal must not have closed it.
    w.txtLeftMargin->setText(s(u"0"));
    dialogs.answer(mb::OK);
    runRE(s(u"12"));
    EXPECT_EQ(noticeBills(), (QStringList{s(u"    12"), s(u"   130"), s(u"A00001")}));
    // Three notices, yet a single message at the end of the run.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"Printing Complete."));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Print Tax Bill Second Notices"));
    EXPECT_EQ(mb::iconOf(dialogs.shown().first().style), 0);
    EXPECT_TRUE(w.isLoaded());
    // A completed run empties the start box, unlike a refusal, which leaves it filled.
    EXPECT_TRUE(w.txtSBillNo->Text().isEmpty());
    EXPECT_FALSE(w.txtControl->isHidden()); // the progress row came with the run
    // The three notices go out as one document.
    EXPECT_EQ(page.endDocCount(), 1);
}

TEST_F(NoticesTest, BoxRefusalsComeBeforeThePrinter)
{
    addRE(billNo(1));
    // Landscape serves as a marker: a run that got as far as preparing the page could change it,
    // and the end of the test finds it unchanged.
    page.setOrientation(PageOrientation::Landscape);
    // Each row breaks one box and leaves those checked before it valid. An empty margin is
    // reported as missing, but a single blank counts as typed and is reported as not numeric.
    const struct
    {
        const char *start, *left, *top, *mailers;
        const char16_t *message, *title;
    } cases[] = {
        {"", "0", "0", "", u"Invalid Start Bill Number.", u"Enter Start Bill Number"},
        {"x", "0", "0", "", u"Invalid Start Bill Number.", u"Enter Start Bill Number"},
        {"1", "", "0", "", u"Left Margin Must Be Specified", u"Select Left Margin"},
        {"1", "a", "0", "", u"Left Margin Must Be Numeric", u"Select Left Margin"},
        {"1", "0", "", "", u"Top Margin Must Be Specified", u"Select Top Margin"},
        {"1", "0", " ", "", u"Top Margin Must Be Numeric", u"Select Top Margin"},
        {"1", "0", "0", "x", u"Number Of Mailers Must Be Numeric", u"Select Number Of Mailers"},
    };
    frmREPrintSecondNotices &w = instance<frmREPrintSecondNotices>();
    for (const auto &c : cases) {
        dialogs.clear();
        dialogs.answer(mb::OK);
        w.txtLeftMargin->setText(QString::fromLatin1(c.left));
        w.txtTopMargin->setText(QString::fromLatin1(c.top));
        runRE(QString::fromLatin1(c.start), QString::fromLatin1(c.mailers));
        // Exactly one message: the first refusal ends the click, with no further checks and no
        // completion message.
        ASSERT_EQ(dialogs.shown().size(), 1) << c.start << c.left << c.top << c.mailers;
        EXPECT_EQ(dialogs.shown().first().text, s(c.message));
        EXPECT_EQ(dialogs.shown().first().title, s(c.title));
    }
    EXPECT_TRUE(page.commands().isEmpty());
    EXPECT_EQ(page.Orientation(), PageOrientation::Landscape); // the printer was not touched
}

// The limit counts notices printed, not bills read. With 3 typed, bill 2 owes nothing and uses up
// no place, so bills 1, 3 and 4 are printed.
TEST_F(NoticesTest, NumberOfMailers)
{
    addRE(billNo(1));
    addRE(billNo(2), {{"County", 0.0}}); // owes nothing: not counted
    addRE(billNo(3));
    // Bill 1 has a null county flag, this one an empty flag and the next a blank; all three must
    // be taken as unpaid.
    addRE(billNo(4), {{"CPayFlag", s(u"")}});
    addRE(billNo(5), {{"CPayFlag", s(u" ")}});
    const struct
    {
        const char *mailers;
        QStringList bills;
    } cases[] = {
        {"", {billNo(1), billNo(3), billNo(4), billNo(5)}},
        {"0", {}},
        {"3", {billNo(1), billNo(3), billNo(4)}},
    };
    // An empty box prints every bill that owes, while 0 prints none and still ends with the usual
    // message, so the two must not be treated alike.
    for (const auto &c : cases) {
        page.Cls();
        dialogs.clear();
        dialogs.answer(mb::OK);
        frmREPrintSecondNotices &w = instance<frmREPrintSecondNotices>();
        runRE(s(u"1"), QString::fromLatin1(c.mailers));
        EXPECT_EQ(noticeBills(), c.bills) << c.mailers;
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")}) << c.mailers;
        // The run leaves the box empty again, so the limit of one run does not carry over to the
        // next.
        EXPECT_TRUE(w.txtNumberOfMailers->Text().isEmpty());
    }
}

TEST_F(NoticesTest, RowsOfTheTypedYearOnly)
{
    addRE(billNo(1), {{"S1Face", 7.0}, {"PS1Face", 7.7}});
    // Two special taxes of the same district and ward that differ in year. Only the 2022 name may
    // reach the page, and it is printed in capitals.
    db.insert(s(u"Spectax"), {{"District", s(u"01")},
                              {"Ward", s(u"1")},
                              {"TaxYear", s(u"2021")},
                              {"TaxKey", s(u"1")},
                              {"Desc1", s(u"old")},
                              {"Mill", 1.0}});
    db.insert(s(u"Spectax"), {{"District", s(u"01")},
                              {"Ward", s(u"1")},
                              {"TaxYear", s(u"2022")},
                              {"TaxKey", s(u"2")},
                              {"Desc1", s(u"streets")},
                              {"Mill", 1.0}});
    dialogs.answer(mb::OK);
    runRE(s(u"1"));
    EXPECT_TRUE(page.texts().contains(s(u"STREETS")));
    EXPECT_FALSE(page.texts().contains(s(u"OLD")));

    // 2023 has a county row but no row of the district: nothing is billed, though
    // the district has a row of another year.
    db.insert(s(u"Millfile"), {{"District", s(u"00")}, {"Ward", s(u"0")}, {"TaxYear", s(u"2023")}, {"SMR", 4.5}});
    // The county's row is looked for first: 2021 and an empty year have none and stop there. 2023
    // gets past that check thanks to the row just inserted, and stops at the district.
    const struct
    {
        const char *year;
        const char16_t *message;
    } cases[] = {
        {"2021", u"County Millage Information not available for this tax year."},
        {"", u"County Millage Information not available for this tax year."},
        {"2023", u"There are no Early Billing tax bills for this district and tax year."},
    };
    for (const auto &c : cases) {
        page.Cls();
        dialogs.clear();
        dialogs.answer(mb::OK);
        // Typed anew in each round, because the window and its boxes outlive the run.
        instance<frmREPrintSecondNotices>().txtYear->setText(QString::fromLatin1(c.year));
        runRE(s(u"1"));
        ASSERT_EQ(dialogs.shown().size(), 1) << c.year;
        EXPECT_EQ(dialogs.shown().first().text, s(c.message)) << c.year;
        EXPECT_EQ(dialogs.shown().first().title, s(u"Print Second Notices"));
        // The refusal comes before any text is drawn.
        EXPECT_TRUE(page.texts().isEmpty());
    }
}

TEST_F(NoticesTest, CountyCityOwesWhatItsTableShows)
{
    // Turns the seeded municipality into the county city, whose municipal tax must not appear on
    // notices.
    MainConnection.execute(s(u"UPDATE tbl_Twpboro SET Twpboro = ?, BTFlag = ?"), {s(u"Quarrytown City"), s(u"C")});
    // Bill 1 owes only the municipal tax, bill 2 a special tax besides.
    addRE(billNo(1), {{"CPayFlag", s(u"F")}, {"SPayFlag", s(u"F")}, {"Twp", 50.0}, {"PTwp", 55.0}});
    // The municipal 50.00 is on this bill too, but only the special tax of 5.00 may count.
    addRE(billNo(2), {{"CPayFlag", s(u"F")},
                      {"SPayFlag", s(u"F")},
                      {"Twp", 50.0},
                      {"PTwp", 55.0},
                      {"S2Face", 5.0},
                      {"PS2Face", 5.5}});
    // FIRE has a rate but no amount on the bill, while HYDRANT below has an amount but no rate;
    // either one is enough for a row to print.
    db.insert(s(u"Spectax"), {{"District", s(u"01")},
                              {"Ward", s(u"1")},
                              {"TaxYear", s(u"2022")},
                              {"TaxKey", s(u"1")},
                              {"Desc1", s(u"Fire")},
                              {"Mill", 0.5}});
    db.insert(s(u"Spectax"), {{"District", s(u"01")},
                              {"Ward", s(u"1")},
                              {"TaxYear", s(u"2022")},
                              {"TaxKey", s(u"2")},
                              {"Desc1", s(u"Hydrant")},
                              {"Mill", 0.0}});
    dialogs.answer(mb::OK);
    runRE(s(u"1"));
    // Bill 1 has nothing left once the municipal tax is out, so it gets no notice. A decision made
    // from the raw columns would print one with a total of 0.00.
    EXPECT_EQ(noticeBills(), QStringList{billNo(2)});
    EXPECT_TRUE(page.texts().contains(s(u"HYDRANT")));
    EXPECT_TRUE(page.texts().contains(s(u"FIRE"))); // levied, so it prints at 0.00
    EXPECT_FALSE(page.texts().contains(s(u"CITY")));
    EXPECT_FALSE(page.texts().contains(s(u"TOTAL DUE: $0.00")));
    // 5.00 and its penalty of 0.50. Had the municipal row been added in, the total would be 60.50.
    EXPECT_TRUE(page.texts().contains(s(u"TOTAL DUE: $5.50")));

    // Per capita: the municipal per capita and occupation are left out alike.
    MainConnection.execute(
        s(u"UPDATE Millfile SET BillCountyPC = 'E', BillTwpPC = 'E', TPC = 10 WHERE District = '01'"));
    MainConnection.execute(s(u"UPDATE Millfile SET SPC = 5 WHERE District = '00'"));
    // This bill owes only the municipal per capita and occupation, so it is passed over; bill 2
    // owes its county per capita and is printed.
    addPC(billNo(1), {{"CPayFlag", s(u"F")}, {"TPerCapita", 10.0}, {"TOccupation", 2.0}});
    addPC(billNo(2));
    page.Cls();
    dialogs.clear();
    dialogs.answer(mb::OK);
    run<frmPCPrintSecondNotices>(s(u"1"));
    EXPECT_EQ(noticeBills(), QStringList{billNo(2)});
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
}

TEST_F(NoticesTest, NameFromTheAddressRowNeverTheSnapshot)
{
    // The flag sends the run to ZRAdjust for this bill's amounts. Two snapshots are stored so that
    // taking the first, the older, would show as 88.00.
    addRE(billNo(1), {{"AdjFlag", s(u"A")}});
    db.insert(
        s(u"ZRAdjust"),
        {{"BillNo", billNo(1)}, {"AdjNo", 1}, {"Name", s(u"Snapshot Name")}, {"County", 80.0}, {"PCounty", 88.0}});
    db.insert(s(u"ZRAdjust"),
              {{"BillNo", billNo(1)}, {"AdjNo", 2}, {"Name", s(u"Later Name")}, {"County", 90.0}, {"PCounty", 99.0}});
    // The address flag works the same way for name and address: the row with the higher AddrID
    // must win.
    addRE(billNo(2), {{"CAddrFlag", s(u"A")}});
    db.insert(s(u"ZRAddress"), {{"BillNo", billNo(2)}, {"AddrID", 1}, {"Name", s(u"Moved Once")}});
    db.insert(
        s(u"ZRAddress"),
        {{"BillNo", billNo(2)}, {"AddrID", 2}, {"Name", s(u"Moved Twice")}, {"City", s(u"Far")}, {"State", s(u"OH")}});
    dialogs.answer(mb::OK);
    runRE(s(u"1"), QString(), true);
    // 1500 is where the notice's own address block starts, and 2000, checked below, that of the
    // mailer page.
    const QStringList names = textsAt(page, 1500);
    EXPECT_TRUE(names.contains(s(u"Owner 1")));
    EXPECT_FALSE(names.contains(s(u"Later Name")));
    EXPECT_TRUE(names.contains(s(u"Moved Twice")));
    // City and state, then blanks where a zip code would stand, as the address row has none.
    EXPECT_TRUE(names.contains(s(u"Far OH   ")));
    EXPECT_TRUE(textsAt(page, 2000).contains(s(u"Moved Twice"))); // the mailer page too
    EXPECT_TRUE(page.texts().contains(s(u"TOTAL DUE: $99.00")));  // the latest snapshot's amounts
}

TEST_F(NoticesTest, IntegrityStopEndsTheDocumentWithTheNoticesDrawn)
{
    // Bill 3 is flagged as adjusted but has no snapshot, so its amounts cannot be known. The run
    // must stop there and not print bill 4.
    addRE(billNo(1));
    addRE(billNo(2));
    addRE(billNo(3), {{"AdjFlag", s(u"A")}}); // no ZRAdjust row
    addRE(billNo(4));
    dialogs.answer(mb::OK);
    runRE(s(u"1"));
    EXPECT_EQ(noticeBills(), (QStringList{billNo(1), billNo(2)}));
    // The document is ended and not killed, so the two notices already drawn do come out.
    EXPECT_EQ(page.endDocCount(), 1);
    EXPECT_EQ(page.killDocCount(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1); // no completion message
    EXPECT_TRUE(dialogs.shown().first().text.startsWith(s(u"The system has detected an incomplete adjustment")));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Database Integrity Error"));
    EXPECT_EQ(mb::iconOf(dialogs.shown().first().style), int(mb::Critical));
    // An integrity error closes the window, while the refusals in the other tests leave it open.
    EXPECT_FALSE(isLoaded<frmREPrintSecondNotices>());
}

TEST_F(NoticesTest, DistrictWithNothingBilled)
{
    // District 02-1 bills nothing in any time frame.
    db.insert(s(u"Millfile"), {{"District", s(u"02")},
                               {"Ward", s(u"1")},
                               {"TaxYear", s(u"2022")},
                               {"BillCounty", s(u" ")},
                               {"BillTwp", s(u" ")},
                               {"BillSchool", s(u" ")}});
    // The bills alternate between the two districts, so a run has to enter the unbilled one twice,
    // at bills 2 and 4.
    addRE(billNo(1));
    addRE(billNo(2), {{"District", s(u"02")}});
    addRE(billNo(3));
    addRE(billNo(4), {{"District", s(u"02")}});
    addRE(billNo(5));
    const QString message = s(u"There are no tax bills for this district and tax year.");
    frmREPrintSecondNotices &w = instance<frmREPrintSecondNotices>();

    // Early Billing: the run stops at the district, its notices sent, no completion.
    dialogs.answer(mb::OK);
    // Under Early Billing the message ends the run at bill 2, and bills 3 and 5 are not reached
    // although their district bills.
    runRE(s(u"1"));
    EXPECT_EQ(noticeBills(), QStringList{billNo(1)});
    EXPECT_EQ(dialogs.texts(),
              QStringList{s(u"There are no Early Billing municipalities for this district and tax year.")});
    EXPECT_EQ(page.endDocCount(), 1);
    EXPECT_TRUE(w.isLoaded());
    // The start bill is still there, since only a completed run clears it.
    EXPECT_EQ(w.txtSBillNo->Text(), billNo(1)); // the boxes stay as they were

    // Early and Late Billing: the message each time the run enters the district, and on.
    page.Cls();
    dialogs.clear();
    w.optBillBoth->setValue(true);
    // Two district messages and the completion message need three answers.
    for (int i = 0; i < 3; ++i)
        dialogs.answer(mb::OK);
    runRE(s(u"1"));
    EXPECT_EQ(dialogs.texts(), (QStringList{message, message, s(u"Printing Complete.")}));
    EXPECT_EQ(noticeBills(), (QStringList{billNo(1), billNo(3), billNo(5)}));
}

TEST_F(NoticesTest, AddressBlockKeepsTheNoticeTextInPlace)
{
    // One bill with every optional address line and one with a blank co-owner and no street. The
    // blocks differ in height, and the text beneath must not move with them.
    addRE(billNo(1), {{"CoOwner", s(u"jane roe")}, {"Addr2", s(u"Apt 2")}});
    addRE(billNo(2), {{"CoOwner", s(u"   ")}, {"Addr1", db::Value()}});
    dialogs.answer(mb::OK);
    runRE(s(u"1"));
    const QString law = s(u"THE LAW REQUIRES THAT THE FOLLOWING NOTICE BE SENT TO YOU.");
    // The same sentence on the first and the second notice. Without mailer pages each notice takes
    // one page, hence pages 1 and 2.
    const DrawCommand *first = firstText(page, law), *second = firstText(page, law, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->page, 1);
    EXPECT_EQ(second->page, 2);
    EXPECT_DOUBLE_EQ(first->y1, second->y1);
    EXPECT_TRUE(page.texts().contains(s(u"JANE ROE"))); // the co-owner in capitals
    const DrawCommand *control = firstText(page, s(u"Control #: 000001"));
    ASSERT_TRUE(control);
    // The control line is tied to a fixed 8000 plus three line heights of the 16-point font, not
    // to the end of the address block.
    EXPECT_DOUBLE_EQ(control->y1, 8000 + 3 * surfaceTextHeight({s(u"ARIAL"), 16}));
}

TEST_F(NoticesTest, MarginsMoveEveryItem)
{
    addRE(billNo(1), {{"Twp", 20.0}, {"PTwp", 22.0}});
    // Returns a copy of the commands, as the lambda's return type is a value, so the first drawing
    // survives the Cls() of the second.
    const auto drawn = [&](const char *margin) {
        page.Cls();
        dialogs.clear();
        dialogs.answer(mb::OK);
        frmREPrintSecondNotices &w = instance<frmREPrintSecondNotices>();
        w.txtLeftMargin->setText(QString::fromLatin1(margin));
        w.txtTopMargin->setText(QString::fromLatin1(margin));
        runRE(s(u"1"), QString(), true);
        return page.commands();
    };
    // 360 twips is a quarter of an inch, used for both margins so that one number checks X and Y.
    const QList<DrawCommand> plain = drawn("0"), moved = drawn("360");
    // The loop indexes both lists together, so a difference in length must stop the test here.
    ASSERT_EQ(plain.size(), moved.size());
    int texts = 0, lines = 0;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const DrawCommand &a = plain[i], &b = moved[i];
        ASSERT_EQ(a.kind, b.kind);
        // A page break has no place on the page to compare.
        if (a.kind == DrawCommand::Kind::NewPage)
            continue;
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(b.x1 - a.x1, 360, 1e-6) << a.text.toStdString();
        EXPECT_NEAR(b.y1 - a.y1, 360, 1e-6) << a.text.toStdString();
        // Only lines have a second end; an end left without the margin would draw a slanted or
        // stretched line.
        if (a.kind == DrawCommand::Kind::Line) {
            EXPECT_NEAR(b.x2 - a.x2, 360, 1e-6);
            EXPECT_NEAR(b.y2 - a.y2, 360, 1e-6);
            ++lines;
        } else {
            ++texts;
        }
    }
    // Guards against an almost empty page, on which the comparisons above would pass without
    // checking much.
    EXPECT_GT(texts, 40);
    EXPECT_EQ(lines, 5); // the head row's rule and the stamp box
}

TEST_F(NoticesTest, MailerTags)
{
    // The county bills late, the municipality early: the bill owes both.
    MainConnection.execute(s(u"UPDATE Millfile SET BillCounty = 'L', BillCountyPC = 'E' WHERE District = '01'"));
    MainConnection.execute(s(u"UPDATE Millfile SET SPC = 5 WHERE District = '00'"));
    addRE(billNo(7), {{"Twp", 10.0}});
    addPC(billNo(8));
    // The tag is district, ward and control, then E, L or a blank for early, late or both, then
    // the kind and the six-character bill number. A blank keeps the tag's place, so the columns
    // after it do not shift.
    const struct
    {
        BillKind kind;
        int option; ///< early, late, early and late
        const char16_t *line;
    } cases[] = {
        {BillKind::RealEstate, 0, u"01-1-000007 E RE      7"},
        {BillKind::RealEstate, 1, u"01-1-000007 L RE      7"},
        {BillKind::RealEstate, 2, u"01-1-000007   RE      7"},
        {BillKind::PerCapita, 0, u"01-1-000008 E PC      8"},
    };
    for (const auto &c : cases) {
        page.Cls();
        dialogs.clear();
        dialogs.answer(mb::OK);
        // The cast gives both branches of the conditional the common base type; the two windows
        // have no other type in common that the reference could bind to.
        SecondNoticeForm &w = c.kind == BillKind::RealEstate
                                  ? static_cast<SecondNoticeForm &>(instance<frmREPrintSecondNotices>())
                                  : instance<frmPCPrintSecondNotices>();
        // In the order of the option numbers in the table: early, late, both.
        OptionButton *options[] = {w.optBillEarly, w.optBillLate, w.optBillBoth};
        options[c.option]->setValue(true);
        w.txtSBillNo->setText(s(u"1"));
        w.chkPrintAddr->setValue(1);
        w.cmdOK_Click();
        // Without a left margin the mailer page puts its reference line at X 1250.
        const QStringList refs = textsAt(page, 1250);
        // If nothing was drawn, the messages shown explain why, so they go into the failure text.
        ASSERT_FALSE(refs.isEmpty()) << QString::fromUtf16(c.line).toStdString()
                                     << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(refs.first(), s(c.line));
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    }
}

TEST_F(NoticesTest, GoldenNotices)
{
    MainConnection.execute(
        s(u"UPDATE Millfile SET Line1 = ?, Line2 = ?, Line3 = ?, ZRPhone = ?, BillCountyPC = 'E', "
          u"BillTwpPC = 'E', BillSchoolPC = 'E', TPC = 10, SPC = 5, SMO = 2, S1TaxName = ? "
          u"WHERE District = '01'"),
        {s(u"MARY COLLECTOR"), s(u"12 HILL RD"), s(u"ELM HOLLOW PA 17401"), s(u" 555-0100 "), s(u"SCH DEBT")});
    db.insert(s(u"Spectax"), {{"District", s(u"01")},
                              {"Ward", s(u"1")},
                              {"TaxYear", s(u"2022")},
                              {"TaxKey", s(u"1")},
                              {"Desc1", s(u"Streets")},
                              {"Mill", 0.5}});
    // Fills every real-estate row of the notice at once: county, its two debts, municipality,
    // special tax, school and school debt, along with all the optional address lines.
    addRE(billNo(1), {{"CoOwner", s(u"Jo Owner")},
                      {"Addr2", s(u"Box 9")},
                      {"ZipCode2", s(u"1234")},
                      {"C1Face", 10.0},
                      {"PC1Face", 11.0},
                      {"C2Face", 5.0},
                      {"PC2Face", 5.5},
                      {"Twp", 30.0},
                      {"PTwp", 33.0},
                      {"S1Face", 10.0},
                      {"PS1Face", 11.0},
                      {"School", 1200.0},
                      {"PSchool", 1320.0},
                      {"Sch1Face", 50.0},
                      {"PSch1Face", 55.0}});
    // The golden file is checked against the report dump. The window's run is then compared with
    // that same dump, so a difference shows which of the two ways of printing has changed.
    const QString reDump =
        test::reportDump(db, {s(u"notices-re"), s(u"1"), s(u"--address"), s(u"--no-penalty"), s(u"municipal")});
    EXPECT_TRUE(test::matchesGolden(u"notices/re_notice", reDump));
    dialogs.answer(mb::OK);
    frmREPrintSecondNotices &re = instance<frmREPrintSecondNotices>();
    // The counterpart of the "--no-penalty municipal" arguments above; the two must agree or the
    // dumps will differ.
    re.chkNoTwpPen->setValue(1);
    runRE(s(u"1"), QString(), true);
    EXPECT_TRUE(test::sameText(reDump, print::textDump(page.commands())));

    // Both amounts of each of the three bodies, with the county per capita coming from addPC's
    // defaults.
    addPC(billNo(1), {{"COccupation", 1.0},
                      {"PCOccupation", 1.1},
                      {"TPerCapita", 10.0},
                      {"PTPerCapita", 11.0},
                      {"SPerCapita", 5.0},
                      {"PSPerCapita", 5.5},
                      {"SOccupation", 2.0},
                      {"PSOccupation", 2.2}});
    const QString pcDump = test::reportDump(db, {s(u"notices-pc"), s(u"1"), s(u"--address")});
    EXPECT_TRUE(test::matchesGolden(u"notices/pc_notice", pcDump));
    // The real-estate run is still recorded on the surface and has to go before the second
    // comparison.
    page.Cls();
    dialogs.clear();
    dialogs.answer(mb::OK);
    run<frmPCPrintSecondNotices>(s(u"1"), QString(), true);
    EXPECT_TRUE(test::sameText(pcDump, print::textDump(page.commands())));
}

/// The pages that reach a real PDF: each notice after its mailer page, and no blank
/// sheet after the last one, though the run breaks the page after every page.
TEST_F(NoticesTest, PdfPagesWithoutATrailingBlankSheet)
{
    // The page count is read with an outside tool, so the test is skipped where that tool is
    // missing.
    if (QStandardPaths::findExecutable(s(u"pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    setEnv("TAXCOLLECTOR_PDFFOLDER", folder.path().toUtf8());
    // Takes away the recording surface that SetUp installed; the run then prints for real, into
    // the temporary folder set above.
    print::setPrinterSurfaceForTesting(nullptr);
    MainConnection.execute(s(u"UPDATE tbl_Printers SET DeviceName = ?"), {s(u"PDF File")});
    addRE(billNo(1));
    addRE(billNo(2));
    dialogs.answer(mb::OK);
    runRE(s(u"1"), QString(), true);
    ASSERT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    const QStringList files = QDir(folder.path()).entryList({s(u"*.pdf")});
    // One file for the whole run, whatever the number of bills.
    ASSERT_EQ(files.size(), 1);
    QProcess info;
    info.start(s(u"pdfinfo"), {QDir(folder.path()).filePath(files.first())});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression(s(u"Pages:\\s+(\\d+)")).match(out);
    ASSERT_TRUE(pages.hasMatch()) << out.toStdString();
    // Two bills, each with a mailer page and a notice, make four. A page break left after the last
    // notice would make five.
    EXPECT_EQ(pages.captured(1), s(u"4"));
    // In points: 8.5 by 11 inches at 72 to the inch.
    EXPECT_TRUE(out.contains(s(u"612 x 792"))) << out.toStdString(); // letter, portrait
}

// ---- Labels ----

class LabelsTest : public NoticesTest
{
protected:
    /// Print Labels on a label window with the boxes given.
    template <class W = frmREPrint3UpLabels>
    W &printLabels(const char *labels, const char *startLabel = "1", const char *startBill = "")
    {
        // Works on the window already open, if there is one, so options set on it by a test stay
        // in force. One OK is queued here, enough for the single message a run ends with, whether
        // that is a count or a refusal.
        W &w = instance<W>();
        w.txtNumberOfLabels->setText(QString::fromLatin1(labels));
        w.txtStartLabelNumber->setText(QString::fromLatin1(startLabel));
        w.txtBillNo->setText(QString::fromLatin1(startBill));
        dialogs.answer(mb::OK);
        w.cmdPrint_Click();
        return w;
    }
    void addBills(int n)
    {
        // Numbers from 1 up, so label k carries "Owner k".
        for (int i = 1; i <= n; ++i)
            addRE(billNo(i));
    }
    /// The label names drawn: (page, x, y) of each "Owner" line.
    QList<const DrawCommand *> names() const
    {
        // The pointers lead to the recorded commands, so the tests ask for a new list after each
        // Cls(). The prefix with its blank leaves out a co-owner such as "Jo Owner".
        QList<const DrawCommand *> out;
        for (const DrawCommand &c : page.commands())
            if (c.kind == DrawCommand::Kind::Text && c.text.startsWith(u"Owner "))
                out << &c;
        return out;
    }
    // The height of one line in the normal label font. The first line of a real-estate label is
    // expected one such height below the top of its place.
    double line9() const { return surfaceTextHeight({s(u"Arial"), 9}); }
};

TEST_F(LabelsTest, Places)
{
    // One bill more than a sheet holds: three columns by ten rows make 30 places, and the 31st
    // label has to go to a second sheet.
    addBills(31);
    // Place 5 is the fourth after the first, so row 2, column 2. X is 100 + 3950 = 4050 and Y 600
    // + 1450 = 2050. The second label follows in column 3, at 8000.
    printLabels("2", "5");
    QList<const DrawCommand *> n = names();
    ASSERT_EQ(n.size(), 2);
    EXPECT_EQ(n[0]->page, 1);
    EXPECT_DOUBLE_EQ(n[0]->x1, 4050); // column 2, row 2
    EXPECT_DOUBLE_EQ(n[0]->y1, 2050 + line9());
    EXPECT_DOUBLE_EQ(n[1]->x1, 8000);

    page.Cls();
    // Place 31 is the first place of the second sheet, so the label lands at the top left again,
    // but on page 2.
    printLabels("1", "31");
    n = names();
    ASSERT_EQ(n.size(), 1);
    EXPECT_EQ(n[0]->page, 2); // the first sheet goes through empty
    EXPECT_DOUBLE_EQ(n[0]->x1, 100);
    EXPECT_DOUBLE_EQ(n[0]->y1, 600 + line9());

    page.Cls();
    printLabels("31");
    n = names();
    ASSERT_EQ(n.size(), 31);
    // The 30th label is in the last column of the tenth row, nine row steps of 1450 below the
    // first.
    EXPECT_DOUBLE_EQ(n[29]->x1, 8000);
    EXPECT_DOUBLE_EQ(n[29]->y1, 600 + 9 * 1450 + line9());
    EXPECT_EQ(n[30]->page, 2);
    EXPECT_DOUBLE_EQ(n[30]->x1, 100);
    EXPECT_DOUBLE_EQ(n[30]->y1, 600 + line9());

    page.Cls();
    // Exactly one full sheet. The page may be broken only when another label follows, or a blank
    // sheet would come out behind this one.
    printLabels("30");
    EXPECT_EQ(names().size(), 30);
    EXPECT_EQ(textPages(page), 1);
    for (const DrawCommand &c : page.commands())
        EXPECT_NE(c.kind, DrawCommand::Kind::NewPage); // no blank sheet after them
    EXPECT_EQ(dialogs.texts().last(), s(u"30 Labels Printed."));
}

TEST_F(LabelsTest, CountShownAndPortraitAfterALandscapePreview)
{
    // One bill more than the labels asked for, so it is the typed number that ends the run and not
    // the end of the bills.
    addBills(26);
    // A report preview leaves the printer turned.
    page.setOrientation(PageOrientation::Landscape);
    page.setPaperSize(Paper::Legal);
    frmREPrint3UpLabels &w = printLabels("25");
    EXPECT_EQ(page.Orientation(), PageOrientation::Portrait);
    EXPECT_EQ(page.PaperSize(), Paper::Letter);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"25 Labels Printed."));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Print Labels"));
    EXPECT_EQ(mb::iconOf(dialogs.shown().first().style), 0);
    // The count of labels stays visible in the window after the run.
    EXPECT_EQ(w.txtRecords->Text(), s(u"25"));
    EXPECT_TRUE(w.isLoaded());

    // Zero and a negative number are not refused: one label is printed, and the message counts it.
    for (const char *labels : {"0", "-3"}) {
        page.Cls();
        dialogs.clear();
        printLabels(labels);
        EXPECT_EQ(names().size(), 1) << labels;
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"1 Labels Printed.")});
    }
}

TEST_F(LabelsTest, StartBillAndSelection)
{
    addRE(billNo(11));
    // Every body is paid. Print All still gives this bill a label, while the unpaid selection
    // leaves it out.
    addRE(billNo(12), {{"CPayFlag", s(u"F")}, {"TPayFlag", s(u"F")}, {"SPayFlag", s(u"F")}}); // paid
    addRE(billNo(13), {{"Exempt", s(u"E")}});
    addRE(billNo(14), {{"CPayFlag", s(u"F")}, {"SPayFlag", s(u"F")}}); // only the municipality, owing 0
    // Two instalments are paid and the second is open with 100.00 due, so this bill counts as
    // unpaid.
    addRE(billNo(15), {{"CPayFlag", s(u"F")},
                       {"TPayFlag", s(u"F")},
                       {"SPayFlag", s(u"I")},
                       {"Pay1Flag", s(u"P")},
                       {"Pay2Flag", s(u" ")},
                       {"Pay3Flag", s(u"P")},
                       {"School", 300.0},
                       {"Payment2", 100.0}});
    addRE(billNo(16), {{"CPayFlag", s(u"F")},
                       {"TPayFlag", s(u"F")},
                       {"SPayFlag", s(u"I")},
                       {"Pay1Flag", s(u"P")},
                       {"Pay2Flag", s(u"P")},
                       {"Pay3Flag", s(u"P")},
                       {"School", 300.0},
                       {"Payment2", 100.0}});
    // The Exempt column says N, yet the bill is expected only when exempts are asked for, so here
    // the X number decides and not the column.
    addRE(s(u"X00001"), {{"Exempt", s(u"N")}});
    const struct
    {
        const char *name;
        bool unpaid, exempts;
        QStringList owners;
    } cases[] = {
        {"all", false, false, {s(u"Owner 12"), s(u"Owner 14"), s(u"Owner 15"), s(u"Owner 16")}},
        {"all_with_exempts",
         false,
         true,
         {s(u"Owner 12"), s(u"Owner 13"), s(u"Owner 14"), s(u"Owner 15"), s(u"Owner 16"), s(u"Owner X00001")}},
        {"unpaid", true, false, {s(u"Owner 15")}},
        {"unpaid_with_exempts", true, true, {s(u"Owner 13"), s(u"Owner 15"), s(u"Owner X00001")}},
    };
    frmREPrint3UpLabels &w = instance<frmREPrint3UpLabels>();
    // Bill 11 lies before the start bill and is missing from every row. With exempts ticked,
    // exempt bills join either selection.
    for (const auto &c : cases) {
        page.Cls();
        dialogs.clear();
        (c.unpaid ? w.optPrintUnpaids : w.optPrintAll)->setValue(true);
        w.chkPrintExempts->setValue(c.exempts ? 1 : 0);
        // More labels than there are bills, so the selection alone decides what is printed.
        printLabels("99999", "1", "12");
        QStringList owners;
        for (const DrawCommand *d : names())
            owners << d->text;
        EXPECT_EQ(owners, c.owners) << c.name;
        // The typed "12" is written back in its stored six-character form.
        EXPECT_EQ(w.txtBillNo->Text(), s(u"    12"));
    }
    // Five characters are typed; the box holds the six the run writes back.
    w.txtBillNo->setText(QString());
    w.txtBillNo->setFocus();
    // Seven digits are typed and five stay. The limit applies to typing, as the six characters
    // written back by the run fit in the same box.
    QTest::keyClicks(w.txtBillNo, s(u"1234567"));
    EXPECT_EQ(w.txtBillNo->Text(), s(u"12345"));
}

TEST_F(LabelsTest, LabelLines)
{
    // Bill 1 has every line, and its city is stored with trailing blanks that must not get between
    // the city and the comma.
    addRE(
        billNo(1),
        {{"CoOwner", s(u"Jo Owner")}, {"Addr2", s(u"Box 9")}, {"City", s(u"Elm Hollow  ")}, {"ZipCode2", s(u"1234")}});
    // A null co-owner and a blank second address line each take no line, so the lines below them
    // move up.
    addRE(billNo(2), {{"CoOwner", db::Value()}, {"Addr2", s(u" ")}});
    printLabels("2");
    const double h = line9();
    struct Expected
    {
        const char16_t *text;
        double x, y;
    };
    // Five lines for the first label and three for the second, each one line height below the one
    // before. Without a second zip part the city line still ends in the blank that would separate
    // it.
    const Expected expected[] = {
        {u"Owner 1", 100, 600 + h},
        {u"Jo Owner", 100, 600 + 2 * h},
        {u"1 Main St", 100, 600 + 3 * h},
        {u"Box 9", 100, 600 + 4 * h},
        {u"Elm Hollow, PA.  17401 1234", 100, 600 + 5 * h},
        {u"Owner 2", 4050, 600 + h},
        {u"1 Main St", 4050, 600 + 2 * h},
        {u"Elm Hollow, PA.  17401 ", 4050, 600 + 3 * h},
    };
    QList<const DrawCommand *> drawn;
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text)
            drawn << &c;
    // Checked before indexing: a line too few would read past the end of the list, and one too
    // many is a wrong label.
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(drawn[qsizetype(i)]->text, s(expected[i].text));
        EXPECT_DOUBLE_EQ(drawn[qsizetype(i)]->x1, expected[i].x) << i;
        EXPECT_NEAR(drawn[qsizetype(i)]->y1, expected[i].y, 1e-6) << i;
        EXPECT_EQ(drawn[qsizetype(i)]->font.size, 9);
    }

    // Per capita: the name on the third line, no co-owner.
    page.Cls();
    dialogs.clear();
    addPC(billNo(1), {{"Addr1", s(u"2 Elm St")}, {"State", s(u"PA")}});
    printLabels<frmPCPrint3UpLabels>("1");
    ASSERT_GE(page.texts().size(), 3);
    // The absent zip code leaves its blanks after the state.
    EXPECT_EQ(page.texts(), (QStringList{s(u"Resident 1"), s(u"2 Elm St"), s(u"Elm Hollow, PA.   ")}));
    // The name starts one line height lower than on a real-estate label.
    EXPECT_NEAR(page.commands().first().y1, 600 + 2 * h, 1e-6);
}

// A line that would leave its label (a 50-character name, a long city line) prints in the
// largest smaller size of Arial, in half points, that keeps it and a blank inside the
// label's 3750 twips; a line that fits keeps 9 points; every line keeps its place.
TEST_F(LabelsTest, ALineWiderThanItsLabelPrintsSmallerOnItsOwnLine)
{
    // The name and city are long enough to pass the label's width at 9 points; the plain ones fit
    // and serve as the contrast.
    const QString wide = s(u"MONTGOMERY-WELLINGTON CHRISTOPHER ALEXANDER ESTATE"); // 50 characters
    const QString plain = s(u"Owner Of An Ordinary Length");
    const QString city = s(u"MONTGOMERYVILLE-WELLINGTON HEIGHTS"); // 34 of its 35 characters
    const struct
    {
        const char *name;
        QString owner, city;
    } cases[] = {
        {"fits", plain, s(u"Elm Hollow")},
        {"wide name", wide, s(u"Elm Hollow")},
        {"wide city", plain, city},
    };
    const double h = line9();
    // Columns start 3950 apart, so a label of 3750 leaves 200 twips before the next.
    const double room = 3750;
    for (int column = 0; column < 3; ++column) // the third label ends at the paper's right
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in column " + std::to_string(column + 1));
            page.Cls();
            dialogs.clear();
            // Clears the bill of the previous round, so that the one label asked for is the one
            // just added.
            MainConnection.execute(s(u"DELETE FROM ZRMaster"));
            addRE(billNo(1), {{"Name", c.owner}, {"City", c.city}});
            // Start labels 1, 2 and 3 are the three columns of the first row.
            printLabels("1", QByteArray::number(column + 1).constData());
            const double left = 100 + 3950.0 * column;
            QList<const DrawCommand *> drawn;
            for (const DrawCommand &d : page.commands())
                if (d.kind == DrawCommand::Kind::Text)
                    drawn << &d;
            // Name, street and city: a line too wide must shrink, and neither wrap onto a second
            // line nor disappear.
            ASSERT_EQ(drawn.size(), 3);
            for (qsizetype i = 0; i < drawn.size(); ++i) {
                const DrawCommand &d = *drawn[i];
                SCOPED_TRACE(d.text.toStdString());
                EXPECT_DOUBLE_EQ(d.x1, left);
                // The step between lines stays that of 9 points even when a line above is smaller.
                EXPECT_NEAR(d.y1, 600 + (i + 1) * h, 1e-6); // the lines below keep their places
                EXPECT_EQ(d.font.name, s(u"Arial"));
                // The width the line would need at a given size, rounded to whole units, plus one
                // blank in the same font. The test measures it again itself instead of trusting
                // the size drawn.
                const auto takes = [&](double points) {
                    SurfaceFont f = d.font;
                    f.size = points;
                    return std::round(surfaceTextWidth(f, d.text)) + surfaceTextWidth(f, s(u" "));
                };
                if (takes(9) <= room) {
                    EXPECT_EQ(d.font.size, 9);
                } else {
                    EXPECT_LT(d.font.size, 9);
                    EXPECT_LE(takes(d.font.size), room);
                    // Half a point more would not fit, so the size is the largest allowed and not
                    // merely one that is small enough.
                    EXPECT_GT(takes(d.font.size + 0.5), room); // no larger half point would do
                }
            }
            // Makes sure the wide cases really shrink something; without it, texts that happened
            // to fit would let the test pass without trying the smaller sizes.
            const bool shrinks = c.owner == wide || c.city == city;
            EXPECT_EQ(drawn[0]->font.size < 9 || drawn[2]->font.size < 9, shrinks);
        }
}

// The two kinds' windows share their captions; their documents each say their kind.
TEST_F(LabelsTest, EachKindsLabelsAndNoticesNameTheirKind)
{
    addRE(billNo(1));
    addPC(billNo(1));
    // The district bills its per capita early.
    MainConnection.execute(
        s(u"UPDATE Millfile SET BillCountyPC = 'E', BillTwpPC = 'E', TPC = 10 WHERE District = '01'"));
    MainConnection.execute(s(u"UPDATE Millfile SET SPC = 5 WHERE District = '00'"));
    // The notice rows queue their own OK because run() does not, while printLabels() does.
    const struct
    {
        std::function<void()> print;
        const char *document;
    } cases[] = {
        {[this] { printLabels<frmREPrint3UpLabels>("1"); }, "Real Estate 3 Up Labels"},
        {[this] { printLabels<frmPCPrint3UpLabels>("1"); }, "Per Capita 3 Up Labels"},
        {[this] {
             dialogs.answer(mb::OK);
             run<frmREPrintSecondNotices>(s(u"1"));
         },
         "Real Estate Second Notices"},
        {[this] {
             dialogs.answer(mb::OK);
             run<frmPCPrintSecondNotices>(s(u"1"));
         },
         "Per Capita Second Notices"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document);
        page.Cls();
        dialogs.clear();
        // The list of documents is compared with its length before the run, so that each run is
        // seen to add exactly one.
        const qsizetype before = page.documents().size();
        c.print();
        // A message nobody answered would mean the run stopped early; reporting it first explains
        // a missing document.
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(page.documents().size(), before + 1) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(page.documents().last().name, QString::fromUtf8(c.document));
    }
}

TEST_F(LabelsTest, RefusalsAndIntegrity)
{
    addRE(billNo(1));
    // The number of labels is checked before the start label, each for being present and then for
    // being numeric. The start label also has an upper limit.
    const struct
    {
        const char *labels, *start;
        const char16_t *message, *title;
    } cases[] = {
        {"", "1", u"Number Of Bills Must Be Specified", u"Select Number Of Labels"},
        {"a", "1", u"Number Of Bills Must Be Numeric", u"Select Number Of Labels"},
        {"5", "", u"Number Of Bills Must Be Specified", u"Select Starting Label Number"},
        {"5", "1x", u"Number Of Bills Must Be Numeric", u"Select Starting Label Number"},
        // A run counts its places in 16 bits.
        {"5", "32768", u"Starting Label Number Must Not Be More Than 32767", u"Select Starting Label Number"},
        {"5", "99999", u"Starting Label Number Must Not Be More Than 32767", u"Select Starting Label Number"},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        printLabels(c.labels, c.start);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().text, s(c.message));
        EXPECT_EQ(dialogs.shown().first().title, s(c.title));
    }
    // None of the refused runs may have drawn anything.
    EXPECT_TRUE(page.commands().isEmpty());

    // A bill with an address change but no address row: the labels before it go out.
    addRE(billNo(2));
    // Both flags are set and neither has a row behind it; the address change is the one reported.
    addRE(billNo(3), {{"CAddrFlag", s(u"A")}, {"AdjFlag", s(u"A")}});
    addRE(billNo(4));
    dialogs.clear();
    printLabels("99");
    // The labels of bills 1 and 2 go out as one finished document, and bill 4, after the broken
    // one, gets none.
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(page.endDocCount(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().first().text.startsWith(s(u"The system has detected an incomplete address change")));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Database Integrity Error"));
    EXPECT_FALSE(isLoaded<frmREPrint3UpLabels>());
}

TEST_F(LabelsTest, NoLetterPrinterKeepsTheWindowOpen)
{
    // With no printer rows there is no letter printer to find, so the run must end with a message
    // before drawing.
    MainConnection.execute(s(u"DELETE FROM tbl_Printers"));
    addRE(billNo(1));
    printLabels("5");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"There is currently no letter printer assigned."));
    EXPECT_TRUE(isLoaded<frmREPrint3UpLabels>());

    dialogs.clear();
    dialogs.answer(mb::OK);
    runRE(s(u"1"));
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"There is currently no letter size printer assigned.")});
    // The two windows part ways here: the notice window is closed after its message, while the
    // label window above stays open. Their wording differs slightly as well.
    EXPECT_FALSE(isLoaded<frmREPrintSecondNotices>());
    EXPECT_TRUE(page.commands().isEmpty());
}

} // namespace

TEST_F(LabelsTest, NoticesAndLabelsStillPrintingAreSaidPrintedOnlyOnceTheirJobHasPrinted)
{
    // The queue takes the job and prints it a while: the window says nothing of it yet;
    // its message comes once the job has printed, and a job thrown away is told as not
    // printed, never with the window's message.
    addBills(3);
    // Takes the print jobs and holds them as still printing until the test ends them, so the time
    // between sending and finishing can be looked at.
    test::StillPrintingQueue queue;
    const struct
    {
        const char *name;
        std::function<void()> print;
        QString said;
    } windows[] = {
        {"notices",
         [&] {
             dialogs.answer(mb::OK);
             runRE(s(u"1"));
         },
         s(u"Printing Complete.")},
        {"labels", [&] { printLabels("2"); }, s(u"2 Labels Printed.")},
    };
    for (const auto &w : windows) {
        // Each window is run twice, once with the job finishing normally and once with the paper
        // run out.
        for (bool paper : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (paper ? " printed" : " no paper"));
            dialogs.clear();
            queue.told.clear();
            // The count so far, as the queue is shared by all rounds; each run must add one job.
            const int jobs = queue.jobs;
            w.print();
            EXPECT_EQ(queue.jobs, jobs + 1);
            // The job has been sent but not ended, so no message may have been shown, even though
            // an answer is waiting.
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
            // Ends the job. An empty list of reasons means it printed; the media-empty reason
            // means that it did not.
            queue.end(
                test::StillPrintingQueue::completed(paper ? QStringList{} : QStringList{s(u"media-empty-report")}));
            if (paper) {
                // The message arrives through the queue's own report and has the same words the
                // window would have used.
                EXPECT_EQ(queue.told, QStringList{w.said});
            } else {
                // One report only: the failure takes the place of the completion message and does
                // not come on top of it.
                EXPECT_EQ(queue.told.size(), 1);
                EXPECT_TRUE(queue.told.value(0).contains(s(u"did not print on Office Laser: out of paper")))
                    << queue.told.value(0).toStdString();
            }
        }
    } // A run with nothing to print sends no job: its message at once, whatever became of
    // the job before it.
    addRE(billNo(900), {{"County", 0.0}, {"PCounty", 0.0}});
    dialogs.clear();
    dialogs.answer(mb::OK);
    runRE(s(u"900"));
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    // Two windows with two outcomes each make four jobs; the run for bill 900 added none.
    EXPECT_EQ(queue.jobs, 4);
}
