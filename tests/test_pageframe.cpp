// The reports' page frame, without a window: on a recording standing for the printer
// and on one standing for the preview picture.

#include "dates.h"
#include "districtcontext.h"
#include "pageframe.h"
#include "programtest.h"
#include "recordingsurface.h"
#include "textdump.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The title ends in "Page: " because headerLines appends the padded number, giving "Page:    1" on
// page 1. A ruleWidth of 10 yields the two rows of ten hyphens around the column heading. No range
// is set, so the second header line ends with the padded municipality.
report::PageHeader testHeader()
{
    report::PageHeader h;
    h.title = s("    TEST REPORT    Page: ");
    h.district = s("01");
    h.ward = s("1");
    h.municipality = s("Test Township");
    h.ruleWidth = 10;
    h.columnHeadings = {s("Bill No")};
    return h;
}

/// Courier New 10 bold, portrait letter, a bottom margin of 1000 twips.
report::PageSetup testSetup()
{
    report::PageSetup setup;
    setup.font = SurfaceFont{s("Courier New"), 10, true, false, false, false};
    setup.bottomMargin = 1000;
    return setup;
}

/// The texts of a recording, each with the page it was drawn on.
QStringList pagedTexts(const RecordingSurface &r)
{
    // Keeps the Text commands and drops the rest, so page breaks have to be counted apart. A text
    // drawn on page 2 comes out as "2:next page".
    QStringList out;
    for (const DrawCommand &c : r.commands())
        if (c.kind == DrawCommand::Kind::Text)
            out << QString::number(c.page) + u':' + c.text;
    return out;
}

struct PageFrameTest : test::ProgramTest
{
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The header prints today's date, so the day is fixed here; the expected lines depend on
        // it through "Date: 08/15/2022".
        core::setToday(QDate(2022, 8, 15));
    }
};

TEST_F(PageFrameTest, DetailLinesBreakThePageAndPlainLinesDoNot)
{
    RecordingSurface printer;
    report::PageFrame frame(printer, testSetup());
    frame.setHeader(testHeader());
    frame.beginDocument();
    EXPECT_EQ(printer.font(), testSetup().font);
    frame.beginPage();
    EXPECT_FALSE(frame.firstPage());

    // At the limit the page is not full yet; past it, only a detail line starts a page.
    printer.setCurrentY(printer.ScaleHeight() - 1000);
    // The limit is ScaleHeight less the bottom margin of 1000, and a position exactly on it still
    // takes a detail line. Drawing that line moves the position past the limit, which turns
    // pageFull true.
    EXPECT_FALSE(frame.pageFull());
    frame.detailLine(s("at the limit"));
    EXPECT_TRUE(frame.pageFull());
    frame.line(s("TOTAL"));
    frame.line();
    frame.line(s("NOT FOUND"));
    EXPECT_EQ(frame.pageNumber(), 1);
    // The page test comes before the drawing: the break and the header of page 2 go out first,
    // then this text.
    frame.detailLine(s("next page"));
    EXPECT_EQ(frame.pageNumber(), 2);
    // A detail line drawn in pieces gets the same test.
    printer.setCurrentY(printer.ScaleHeight());
    // detail() breaks the page before it hands back the surface, so the X position is set after
    // the call. The text then lands on page 3, below that page's header.
    DrawingSurface &pieces = frame.detail();
    pieces.setCurrentX(1440);
    pieces.PrintLine(s("in pieces"));
    frame.endPage();
    frame.endDocument();

    const QStringList header1 = {s("1:Date: 08/15/2022    TEST REPORT    Page:    1"),
                                 s("1:01-1 ") + s("Test Township").leftJustified(30), s("1:----------"), s("1:Bill No"),
                                 s("1:----------")};
    QStringList expected = header1;
    expected << s("1:at the limit") << s("1:TOTAL") << s("1:NOT FOUND");
    for (int page = 2; page <= 3; ++page) {
        // mid(1) cuts the leading page digit and keeps the colon, so "1:Bill No" becomes "2:Bill
        // No". The replacement changes just the title line, as the other header lines hold no
        // "Page:    1".
        for (const QString &line : header1)
            expected << QString::number(page) +
                            line.mid(1).replace(s("Page:    1"), QStringLiteral("Page:    %1").arg(page));
        expected << (page == 2 ? s("2:next page") : s("3:in pieces"));
    }
    EXPECT_EQ(pagedTexts(printer), expected);
    int newPages = 0;
    // The comparison adds 1 for a NewPage command and 0 for another kind.
    for (const DrawCommand &c : printer.commands())
        newPages += c.kind == DrawCommand::Kind::NewPage;
    EXPECT_EQ(newPages, 3); // two breaks and the end of the last page
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.killDocCount(), 0);
}

TEST_F(PageFrameTest, WholeLinesKeepTheNextLineOnThePage)
{
    RecordingSurface printer;
    report::PageSetup setup = testSetup();
    // Without a bottom margin and with wholeLines set, the page counts as full once the next line
    // would cross the bottom edge.
    setup.bottomMargin.reset();
    setup.wholeLines = true;
    report::PageFrame frame(printer, setup);
    frame.beginDocument();
    frame.startPage();
    // Measured after beginDocument, when the set-up's font is on the surface; the height of
    // another font would put the start position in the wrong place.
    const double line = printer.TextHeight();
    printer.setCurrentY(printer.ScaleHeight() - line); // the last line that fits
    frame.detailLine(s("last on page 1"));
    frame.detailLine(s("first on page 2"));
    frame.endDocument();
    EXPECT_EQ(pagedTexts(printer), (QStringList{s("1:last on page 1"), s("2:first on page 2")}));
    // Text, new page, text. The last page is left without endPage, and endDocument adds no break
    // for it.
    EXPECT_EQ(printer.commands().size(), 3); // no new page after the last one
}

TEST_F(PageFrameTest, PagesEndedOneByOneStartNoBlankPage)
{
    // The receipt's copies: each page ended on its own, then the document.
    RecordingSurface printer;
    report::PageFrame frame(printer, testSetup());
    frame.beginDocument();
    // endPage has already sent the page break, so the next startPage must count the page without
    // sending a second one, or a blank sheet would come out between the copies.
    for (int copy = 1; copy <= 2; ++copy) {
        frame.startPage();
        EXPECT_EQ(frame.pageNumber(), copy);
        frame.line(QStringLiteral("copy %1").arg(copy));
        frame.endPage();
    }
    frame.endDocument();
    // A break is recorded under the number of the page it opens: "2 newpage" follows copy 1 and "3
    // newpage" follows copy 2. endDocument adds nothing after that.
    EXPECT_EQ(print::textDump(printer.commands()), s("1 text 0.0 0.0 \"Courier New\" 10 bold \"copy 1\"\n"
                                                     "2 newpage\n"
                                                     "2 text 0.0 0.0 \"Courier New\" 10 bold \"copy 2\"\n"
                                                     "3 newpage\n"));

    // Every document starts again at page 1.
    frame.beginDocument();
    EXPECT_TRUE(frame.firstPage());
    EXPECT_EQ(frame.pageNumber(), 1);
}

TEST_F(PageFrameTest, APictureGrowsByAPageHeightAndHoldsThePagesBelowEachOther)
{
    RecordingSurface picture; // stands for the preview: no printer calls expected
    report::PageSetup landscape = testSetup();
    landscape.orientation = PageOrientation::Landscape;
    // The factor 1.4 widens the picture but not its height: 15840 * 1.4 = 22176, while the page
    // stays 12240 high.
    report::PageFrame frame(picture, landscape, QSizeF(15840, 12240), 1.4);
    frame.setHeader(testHeader());
    frame.beginDocument();
    EXPECT_DOUBLE_EQ(picture.ScaleHeight(), 12240);
    EXPECT_DOUBLE_EQ(picture.ScaleWidth(), 22176); // whole twips
    EXPECT_DOUBLE_EQ(frame.pageTop(), 0);
    frame.beginPage();
    // The limit is 12240 - 1000 = 11240, so this is one twip past it and the detail line must
    // start page 2. The picture then grows to 24480, with pageTop at 12240.
    picture.setCurrentY(12240 - 1000 + 1);
    frame.detailLine(s("page 2"));
    EXPECT_EQ(frame.pageNumber(), 2);
    EXPECT_DOUBLE_EQ(picture.ScaleHeight(), 2 * 12240);
    EXPECT_DOUBLE_EQ(frame.pageTop(), 12240);
    EXPECT_DOUBLE_EQ(frame.pageHeight(), 12240);
    frame.endPage();
    frame.endDocument();
    for (const DrawCommand &c : picture.commands()) {
        EXPECT_NE(c.kind, DrawCommand::Kind::NewPage);
        // This picks the title line of page 2, which has to lie at the top of the second page
        // within the picture and not at 0.
        if (c.text.endsWith(u"Page:    2")) {
            EXPECT_DOUBLE_EQ(c.y1, 12240);
        }
    }
    // On a picture, endDocument must not reach the surface's own end of document.
    EXPECT_EQ(picture.endDocCount(), 0);
    EXPECT_EQ(picture.Orientation(), PageOrientation::Portrait); // the picture's own set-up is left alone
}

TEST_F(PageFrameTest, AFrameGoneWithItsDocumentOpenDropsIt)
{
    RecordingSurface printer;
    {
        // The inner block ends the frame's life while the printer lives on to be asked. The
        // document is still open at that point, so the frame's destructor drops it; in the second
        // block it was ended, and the count stays at 1.
        report::PageFrame frame(printer, testSetup());
        frame.beginDocument();
        frame.line(s("half a report"));
    }
    EXPECT_EQ(printer.killDocCount(), 1);
    EXPECT_EQ(printer.endDocCount(), 0);
    {
        report::PageFrame frame(printer, testSetup());
        frame.beginDocument();
        frame.endDocument();
    }
    EXPECT_EQ(printer.killDocCount(), 1);
    EXPECT_EQ(printer.endDocCount(), 1);
}

TEST_F(PageFrameTest, DistrictHeaderComesFromTheContext)
{
    data::DistrictContext district;
    district.district = s("07");
    district.ward = s("2");
    // The name is stored with blanks around it. It is trimmed first and then padded to 30
    // characters, so the range starts in a fixed column.
    district.twpboroRow = db::Recordset::fromParts({s("District"), s("Ward"), s("Twpboro"), s("BTFlag")},
                                                   {{s("07"), s("2"), s("  North Borough  "), s("B")}});
    report::PageHeader h = report::districtHeader(district);
    h.title = s("    RECEIPTS    Page: ");
    h.range = s("From: 08/01/2022");
    EXPECT_EQ(report::headerLines(h, 3).mid(0, 2),
              (QStringList{s("Date: 08/15/2022    RECEIPTS    Page:    3"),
                           s("07-2 North Borough                 From: 08/01/2022")}));
    // Without a municipality row the line keeps its place.
    EXPECT_EQ(report::headerLines(report::districtHeader(data::DistrictContext()), 1).at(1),
              s("- ") + QString(30, u' '));
}

TEST(PageFrameFamilies, SetUpFromTheFamily)
{
    // The last argument chooses the font size for this family: 7 with false, 8 with true.
    const report::PageSetup printed =
        report::familySetup(report::family::ReceiptsForDepositPC, PageOrientation::Landscape, false);
    EXPECT_EQ(printed.orientation, PageOrientation::Landscape);
    EXPECT_EQ(printed.paper, Paper::Letter);
    EXPECT_EQ(printed.font, (SurfaceFont{s("Courier New"), 7, true, false, false, false}));
    EXPECT_EQ(printed.bottomMargin, 1000);
    EXPECT_FALSE(printed.wholeLines);
    EXPECT_EQ(report::familySetup(report::family::ReceiptsForDepositPC, PageOrientation::Landscape, true).font.size, 8);
    // This checks that no margin is set at all, which differs from a margin of 0.
    EXPECT_FALSE(report::familySetup(report::family::BalanceSummary, PageOrientation::Portrait, false).bottomMargin);
}

} // namespace
