#include "code39.h"
#include "filefault.h"
#include "files.h"
#include "golden.h"
#include "heapsurface.h"
#include "painter_surface.h"
#include "pdfdeflate.h"
#include "pdfjoin.h"
#include "previewpicture.h"
#include "printers.h"
#include "printjustified.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "programtest.h"
#include "recordingsurface.h"
#include "screenprint.h"
#include "textdump.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include <sched.h>
#include <sys/stat.h>

namespace {

// ---- Code 39 ----

TEST(Code39, StandardPatterns)
{
    // A few rows of the published table, one from each group of the wide space.
    const struct
    {
        QChar c;
        // Nine elements from left to right, bars and spaces in turn and beginning with a bar, w
        // for wide and n for narrow. So '1' is a wide bar, two narrow elements, a wide space, four
        // narrow elements and a wide closing bar.
        const char16_t *elements;
    } rows[] = {
        {u'1', u"wnnwnnnnw"}, {u'0', u"nnnwwnwnn"}, {u'A', u"wnnnnwnnw"}, {u'K', u"wnnnnnnww"},
        {u'U', u"wwnnnnnnw"}, {u'*', u"nwnnwnwnn"}, {u' ', u"nwwnnnwnn"}, {u'$', u"nwnwnwnnn"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(code39::characterPattern(row.c), QString::fromUtf16(row.elements)) << row.c.toLatin1();
}

// Holds the whole table to the symbology's structure, which catches a mistyped row that the few
// samples above would miss.
TEST(Code39, EveryCharacterHasNineElementsThreeWide)
{
    // The 43 data characters and the star that starts and stops a symbol.
    const QString set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    QStringList seen;
    for (QChar c : set) {
        const QString p = code39::characterPattern(c);
        // A wrong length stops the test here, because the checks that follow mean nothing for a
        // pattern that is not nine elements long.
        ASSERT_EQ(p.size(), 9) << c.toLatin1();
        EXPECT_EQ(p.count(u'w'), 3) << c.toLatin1();
        // Two characters with one pattern would scan as each other, and the counts of nine and
        // three would not show it.
        EXPECT_FALSE(seen.contains(p)) << c.toLatin1();
        seen.append(p);
    }
    // A small letter is not folded to its capital: 'a' gives an empty pattern although 'A' has
    // one.
    for (QChar c : QStringLiteral("(a#"))
        EXPECT_TRUE(code39::characterPattern(c).isEmpty()) << c.toLatin1();
}

// Follows the text from its pattern to its width and then to the rectangles drawn, so that the
// three agree on gaps and on characters left out.
TEST(Code39, TextPatternAndWidth)
{
    // The g is the narrow gap between two characters. It stands between them and not after the
    // last one, so four characters have three gaps.
    EXPECT_EQ(code39::pattern(u"*A1*"), QStringLiteral("nwnnwnwnn"
                                                       "g"
                                                       "wnnnnwnnw"
                                                       "g"
                                                       "wnnwnnnnw"
                                                       "g"
                                                       "nwnnwnwnn"));
    // Four characters of 6 narrow + 3 wide (3 modules each) and three gaps: 63 modules,
    // 15 twips each at 12 points.
    EXPECT_DOUBLE_EQ(code39::textWidth(u"*A1*", 12), 63 * 15.0);
    // "(" after the start character is not a Code 39 character: no bars, no width.
    EXPECT_EQ(code39::pattern(u"*(40123*"), code39::pattern(u"*40123*"));

    // Seventeen characters, of which the parenthesis draws nothing, leave sixteen. They take 16 x
    // 15 modules and 15 gaps, 255 modules in all.
    const QString receipt = QStringLiteral("*(40202203150001*");
    const QList<QRectF> bars = code39::bars(receipt, 6150, 2000, 14);
    ASSERT_EQ(bars.size(), 16 * 5); // five bars to a character
    EXPECT_DOUBLE_EQ(bars.first().left(), 6150);
    // The last bar ends exactly where the measured width ends: no gap trails the text, and the
    // parenthesis leaves no hole.
    EXPECT_DOUBLE_EQ(bars.last().right() - 6150, code39::textWidth(receipt, 14));
    // The bars are as tall as the font size turned into twips, 14 points of 20 twips each.
    EXPECT_DOUBLE_EQ(bars.first().height(), 14 * 20.0);
    EXPECT_LT(6150 + code39::textWidth(receipt, 14), 11050); // fits the receipt's column
}

// ---- The surface's own rules, on the recording ----

TEST(RecordingSurface, PrintStaysOnTheLinePrintLineEndsIt)
{
    // A fresh surface for each test: the position, the font and the list of commands all live in
    // it.
    RecordingSurface s;
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(12);
    s.setCurrentX(500);
    s.setCurrentY(1000);
    s.Print(QStringLiteral("Land:"));
    // Measured while the font is still regular. Taken after the change to bold below, the width
    // would be that of another face and the expected position would be wrong.
    const double afterLand = 500 + s.TextWidth(QStringLiteral("Land:"));
    EXPECT_DOUBLE_EQ(s.CurrentX(), afterLand);
    EXPECT_DOUBLE_EQ(s.CurrentY(), 1000);

    s.setFontBold(true);
    // Starts where the Print before it stopped, then ends the line: the position goes back to the
    // left edge and one line height down.
    s.PrintLine(QStringLiteral("1,200"));
    EXPECT_DOUBLE_EQ(s.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(s.CurrentY(), 1000 + s.TextHeight());
    s.PrintLine(); // an empty line only moves down
    EXPECT_DOUBLE_EQ(s.CurrentY(), 1000 + 2 * s.TextHeight());

    // Only two commands for three printing calls, as the empty line moved the position and drew
    // nothing.
    ASSERT_EQ(s.commands().size(), 2);
    const DrawCommand &land = s.commands()[0];
    const DrawCommand &amount = s.commands()[1];
    EXPECT_EQ(land.text, QStringLiteral("Land:"));
    EXPECT_DOUBLE_EQ(land.x1, 500);
    EXPECT_DOUBLE_EQ(land.y1, 1000);
    // A command keeps the font as it was at its call, so the later change to bold does not reach
    // back to it.
    EXPECT_FALSE(land.font.bold);
    EXPECT_DOUBLE_EQ(amount.x1, afterLand);
    EXPECT_DOUBLE_EQ(amount.y1, 1000);
    EXPECT_TRUE(amount.font.bold);
    EXPECT_DOUBLE_EQ(amount.font.size, 12);
}

// Shapes and rotated text have their own rules for the position and the font, unlike Print. Later
// drawing depends on what each of them leaves behind.
TEST(RecordingSurface, BoxesRotatedTextAndPages)
{
    RecordingSurface s;
    s.setDrawWidth(5);
    s.Box(700, 9250, 10850, 9700);
    EXPECT_EQ(s.CurrentX(), 10850); // the far corner
    EXPECT_EQ(s.CurrentY(), 9700);
    s.setFontName(QStringLiteral("Arial"));
    s.setFontBold(true);
    // The font is passed with the call, name and size, while the surface's own font stays as it
    // was set above.
    s.PrintRotated(10440, 9600, 180, QStringLiteral("upside down"), QStringLiteral("ARIAL"), 10);
    EXPECT_EQ(s.CurrentX(), 10850); // neither position nor font change
    EXPECT_TRUE(s.FontBold());
    s.NewPage();
    EXPECT_EQ(s.Page(), 2);
    s.PrintLine(QStringLiteral("two"));

    ASSERT_EQ(s.commands().size(), 4);
    // A draw width of 5 gives a pen of 12 twips, 2.4 twips to a unit.
    EXPECT_DOUBLE_EQ(s.commands()[0].penTwips, 5 * 2.4);
    const DrawCommand &rotated = s.commands()[1];
    EXPECT_EQ(rotated.kind, DrawCommand::Kind::RotatedText);
    EXPECT_DOUBLE_EQ(rotated.angle, 180);
    EXPECT_FALSE(rotated.font.bold); // the printer's bold never reaches rotated text
    EXPECT_EQ(s.commands()[2].kind, DrawCommand::Kind::NewPage);
    // The page number is written into the command when it is made, so text drawn after the new
    // page carries 2.
    EXPECT_EQ(s.commands()[3].page, 2);
    s.EndDoc();
    // Ending the document starts the page count again for the next one.
    EXPECT_EQ(s.Page(), 1);
}

// The dump is what golden files are compared with, so its form must stay fixed: one decimal for
// positions, quotes and backslashes escaped, and marks only for what differs from the default.
TEST(TextDump, OneLineForEveryCallInAFixedForm)
{
    RecordingSurface s;
    s.setFontName(QStringLiteral("MS Sans Serif")); // the name asked, whatever face draws it
    s.setFontSize(8.25);
    // Positions come out with one decimal, so 1000.04 reads 1000.0. Tiny differences in measuring
    // then do not change a golden file.
    s.setCurrentX(1000.04);
    s.setCurrentY(-0.04); // a negative zero reads as zero
    s.Print(QStringLiteral("Say \"when\" \\ now "));
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(12);
    s.setFontBold(true);
    s.setFontItalic(true);
    s.setFontUnderline(true);
    s.setFontStrikethru(true);
    // Text with a background is the exception and gets the word opaque. Transparent text, as in
    // the first line, gets no mark.
    s.setFontTransparent(false);
    s.setForeColor(Qt::red);
    s.setCurrentX(500);
    // 250.25 reads 250.3 in the dump, the half rounded up.
    s.setCurrentY(250.25);
    s.PrintLine(QStringLiteral("ALL"));
    // Black is the default and leaves no colour in the dump, so the line and the box below show
    // none.
    s.setForeColor(Qt::black);
    s.setDrawWidth(10);
    s.Line(500, 1000, 11050, 1000);
    // A width of 1 is the default and is left out: the line before is dumped with width=10, this
    // box with no width.
    s.setDrawWidth(1);
    s.Box(500, 250, 11050, 1960);
    s.FilledBox(0, 0, 100, 50, Qt::gray);
    s.PrintRotated(10440, 9600, 180, QStringLiteral("upside down"), QStringLiteral("Arial"), 10);
    // The dump names a picture by its size in pixels, 4x3, so two pictures of the same size with
    // other contents would read alike.
    s.PaintPicture(QImage(4, 3, QImage::Format_RGB32), 0, 0, 12240, 8160);
    s.NewPage();
    // Compared as one string, so a change in the order of commands or in the line endings fails as
    // well. The new page is written with the number of the page it begins, 2.
    EXPECT_EQ(
        print::textDump(s.commands()),
        QStringLiteral("1 text 1000.0 0.0 \"MS Sans Serif\" 8.25 \"Say \\\"when\\\" \\\\ now \"\n"
                       "1 text 500.0 250.3 \"Arial\" 12 bold italic underline strikethru opaque color=#ff0000 \"ALL\"\n"
                       "1 line 500.0 1000.0 11050.0 1000.0 width=10\n"
                       "1 box 500.0 250.0 11050.0 1960.0\n"
                       "1 filledbox 0.0 0.0 100.0 50.0 color=#a0a0a4\n"
                       "1 rotated 10440.0 9600.0 180.0 \"Arial\" 10 \"upside down\"\n"
                       "1 picture 0.0 0.0 12240.0 8160.0 image=4x3\n"
                       "2 newpage\n"));
}

TEST(GoldenFiles, AMissingOrDifferingFileFailsWithTheCommandThatWritesIt)
{
    // Never write here, whatever the environment says.
    const QByteArray update = qgetenv("UPDATE_GOLDEN");
    // With the variable set, the helper writes golden files in place of comparing them, and this
    // test would create the very file that it expects to be missing.
    qunsetenv("UPDATE_GOLDEN");
    // The helper gives back a result and does not fail the test by itself, which lets the failing
    // cases be looked at here.
    const ::testing::AssertionResult missing = test::matchesGolden(u"printing/no_such_document", QStringLiteral("x\n"));
    const ::testing::AssertionResult topLevel = test::matchesGolden(u"golden_helper_sample", QStringLiteral("x\n"));
    const ::testing::AssertionResult differing = test::matchesGolden(
        u"printing/golden_helper_sample", QStringLiteral("1 text 0.0 0.0 \"Arial\" 10 \"other\"\n"));
    const ::testing::AssertionResult same =
        test::matchesGolden(u"printing/golden_helper_sample",
                            QStringLiteral("1 text 500.0 250.0 \"Arial\" 10 \"the golden helper's own sample\"\n"));
    // Put back before the first check and not at the end, so that no failing check can leave the
    // other tests without it. A null value means that the variable was not set at all, which
    // differs from set but empty.
    if (!update.isNull())
        qputenv("UPDATE_GOLDEN", update);

    EXPECT_TRUE(same);
    EXPECT_FALSE(missing);
    const std::string command = "UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen ";
    // The filter carries the name of the running test. Renaming this test means changing this
    // string with it.
    const std::string filter = "--gtest_filter='GoldenFiles.AMissingOrDifferingFileFailsWithTheCommandThatWritesIt'";
    EXPECT_NE(std::string(missing.message()).find("no_such_document.txt is missing"), std::string::npos)
        << missing.message();
    EXPECT_NE(std::string(missing.message()).find(command), std::string::npos) << missing.message();
    EXPECT_NE(std::string(missing.message()).find(filter), std::string::npos) << missing.message();
    // The refusal must not have made the file on the way, or a second run would pass.
    EXPECT_FALSE(QFile::exists(QDir(test::goldenFolder()).filePath(QStringLiteral("printing/no_such_document.txt"))));

    // A file at the top of the folder is refused.
    EXPECT_FALSE(topLevel);
    // A name without a folder is refused even for an update, and the message shows the form that
    // it should have.
    EXPECT_NE(std::string(topLevel.message()).find("name it <subsystem or report>/golden_helper_sample"),
              std::string::npos)
        << topLevel.message();

    EXPECT_FALSE(differing);
    // The message gives the number of the first line that differs, then both versions of it.
    EXPECT_NE(std::string(differing.message()).find("line 1\n  golden: 1 text 500.0 250.0"), std::string::npos)
        << differing.message();
    EXPECT_NE(std::string(differing.message()).find("  actual: 1 text 0.0 0.0 \"Arial\" 10 \"other\""),
              std::string::npos)
        << differing.message();
    EXPECT_NE(std::string(differing.message()).find(filter), std::string::npos) << differing.message();
}

TEST(RecordingSurface, PageSizeFollowsPaperAndOrientation)
{
    // Sizes are in twips, 1440 to the inch: letter paper is 8.5 x 1440 = 12240 by 11 x 1440 =
    // 15840.
    RecordingSurface s;
    EXPECT_EQ(QSizeF(s.ScaleWidth(), s.ScaleHeight()), QSizeF(12240, 15840));
    s.setOrientation(PageOrientation::Landscape);
    EXPECT_EQ(QSizeF(s.ScaleWidth(), s.ScaleHeight()), QSizeF(15840, 12240));
    s.setPaperSize(Paper::Legal);
    // Changing the paper keeps the orientation: legal paper's 14 inches, 20160 twips, lie across
    // because landscape was set before.
    EXPECT_EQ(QSizeF(s.ScaleWidth(), s.ScaleHeight()), QSizeF(20160, 12240));
}

// Layouts were measured for the names on the left, so each must come out in a face with the same
// or nearly the same widths. Otherwise columns and line ends move.
TEST(Fonts, NamesMapToMetricCompatibleFaces)
{
    const struct
    {
        const char16_t *name;
        const char16_t *family;
    } rows[] = {
        {u"Arial", u"Liberation Sans"},
        {u"ARIAL", u"Liberation Sans"},
        {u"Arial Narrow", u"Liberation Sans Narrow"},
        {u"Courier New", u"Liberation Mono"},
        {u"MS Sans Serif", u"FreeSans"}, // the face closest to its widths
    };
    for (const auto &row : rows) {
        SurfaceFont f;
        f.name = QString::fromUtf16(row.name);
        // QFontInfo tells the face that is really found and not the one asked for, so the test
        // fails on a machine where the family is not installed. The second row shows that letter
        // case in the name does not matter.
        EXPECT_EQ(QFontInfo(qtFontFor(f)).family(), QString::fromUtf16(row.family)) << f.name.toStdString();
    }
}

// ---- PrintJustified ----

struct JustifyCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from case to case.
    const char *name;
    double x, y;
    const char16_t *text;
    double width; // < 0: the text's natural width
};

// A width below zero cannot be a real one, so it serves as the sign to measure the text first. The
// rest are whole twips.
const JustifyCase justifyCases[] = {
    {"one_word", 1500, 3000, u"Justified", 3050},
    {"natural_width", 1500, 3000, u"the tax is due", -1},
    {"spread", 1500, 3000, u"a b c", 3050},
    {"long_line", 500, 2000, u"you have a right to appeal this per capita bill", 3550},
    {"double_space", 500, 2000, u"a  b", 2000},           // an empty word between the spaces
    {"x_rounds_half_even", 2500.5, 1000.5, u"x y", 1000}, // X0 2500, Y0 1000
};

// Holds no state of its own. Every case makes its own surface, so the cases cannot touch one
// another.
class PrintJustifiedTest : public ::testing::TestWithParam<JustifyCase>
{
};

// Checks the line as a whole: which words are drawn, that they share one height, that the first
// starts at the rounded position and that the last ends at the width asked.
TEST_P(PrintJustifiedTest, WordsOnOneLineFromX0ToX0PlusWidth)
{
    const JustifyCase &c = GetParam();
    RecordingSurface s;
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(10);
    // Set to opaque first so that the change to transparent made by PrintJustified shows up below.
    s.setFontTransparent(false);
    const QString text = QString::fromUtf16(c.text);
    // Measured after the font is set, since the width belongs to that font, and rounded to a whole
    // twip as the given widths are.
    const double width = c.width < 0 ? std::nearbyint(s.TextWidth(text)) : c.width;
    s.setCurrentX(c.x);
    s.setCurrentY(c.y);
    PrintJustified(s, text, width);

    // std::nearbyint rounds a half to the even neighbour in the default rounding mode: 2500.5
    // gives 2500, where std::round would give 2501.
    const double x0 = std::nearbyint(c.x), y0 = std::nearbyint(c.y);
    QStringList words = text.split(u' ');
    // Splitting "a  b" gives an empty word between the two spaces. It takes up room in the line
    // but draws nothing, so it is dropped from what is expected.
    words.removeAll(QString());
    // Stops the test on a mismatch, because the first and last commands are read below and an
    // empty list has neither.
    ASSERT_EQ(s.texts(), words);
    EXPECT_TRUE(s.FontTransparent());
    EXPECT_DOUBLE_EQ(s.commands().first().x1, x0);
    for (const DrawCommand &cmd : s.commands())
        EXPECT_DOUBLE_EQ(cmd.y1, y0);
    EXPECT_DOUBLE_EQ(s.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(s.CurrentY(), y0 + s.TextHeight());

    // Counts the spaces in the text and not the gaps between drawn words: "a  b" has two spaces
    // and two words.
    const int spaces = int(text.count(u' '));
    if (spaces > 0) {
        // Each step rounds to a whole twip, so the end is off by at most a twip a word.
        const DrawCommand &last = s.commands().last();
        EXPECT_NEAR(last.x1 + s.TextWidth(last.text), x0 + width, spaces + 1);
    }
    // At the natural width nothing is left to spread, so every word should follow the one before
    // it by one plain space. This holds as the case has single spaces between its words.
    if (c.width < 0) {
        const double space = s.TextWidth(QStringLiteral(" "));
        for (qsizetype i = 1; i < s.commands().size(); ++i) {
            const DrawCommand &prev = s.commands()[i - 1];
            EXPECT_NEAR(s.commands()[i].x1, prev.x1 + s.TextWidth(prev.text) + space, 1.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintJustifiedTest, ::testing::ValuesIn(justifyCases),
                         [](const auto &row) { return std::string(row.param.name); });

// With no word to place, the position is not even rounded: 4321.6 stays as it is. The font's
// transparency is switched all the same.
TEST(PrintJustified, EmptyTextPrintsNothingAndKeepsY)
{
    RecordingSurface s;
    s.setFontTransparent(false);
    s.setCurrentX(700.4);
    s.setCurrentY(4321.6);
    PrintJustified(s, QString(), 3050);
    EXPECT_TRUE(s.commands().isEmpty());
    EXPECT_DOUBLE_EQ(s.CurrentY(), 4321.6);
    EXPECT_TRUE(s.FontTransparent());
}

// ---- Printers and the "PDF File" printer ----

class PrintersTest : public test::ProgramTest
{
protected:
    // The base class goes first, then the PDF folder is pointed at a temporary one and the
    // machine's printers are replaced by two names. Tests thus see the same printers everywhere
    // and write no document outside their folder.
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(m_pdfDir.isValid());
        setEnv("TAXCOLLECTOR_PDFFOLDER", m_pdfDir.path().toUtf8());
        print::setInstalledPrintersForTesting(
            QStringList{QStringLiteral("Office Laser"), QStringLiteral("Receipt 80mm")});
    }
    void TearDown() override
    {
        // A test that stopped half-way may leave a document open on the current printer. It is
        // dropped here, before the base class takes down what the printer may still use.
        print::currentPrinter().KillDoc();
        ProgramTest::TearDown();
    }
    // Gives names and not paths, and passes over hidden files. Tests that look for leftover
    // temporaries list the folder themselves with hidden files included.
    QStringList pdfFiles() const { return QDir(m_pdfDir.path()).entryList({QStringLiteral("*.pdf")}); }
    /// Prints a letter-size document of one line a page on the printer selected; what it
    /// refused with, or nothing.
    static QString printLines(const QString &title, const QString &line, int pages = 1)
    {
        // The reference is taken once, so the printer must be selected before this is called.
        DrawingSurface &printer = print::currentPrinter();
        try {
            // Stands inside the try block because a queue may refuse as the document begins,
            // before a line is drawn.
            print::beginDocument(title, PageOrientation::Portrait, Paper::Letter);
            for (int page = 1; page <= pages; ++page) {
                // New pages go between the printed ones, so pages = 3 gives two of these calls and
                // no page is left blank at the end.
                if (page > 1)
                    printer.NewPage();
                printer.PrintLine(line);
            }
            printer.EndDoc();
        } catch (const print::PrintError &e) {
            // Clears what was drawn of the refused document, so that the next print in the same
            // test starts from nothing.
            printer.KillDoc();
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Lives as long as the fixture, so it is removed with its contents after TearDown has dropped
    // any open document.
    QTemporaryDir m_pdfDir;
};

// The rows run in order and build on each other: a name that is not found leaves the printer of
// the row before in place.
TEST_F(PrintersTest, SelectionMatchesDeviceNamesExactly)
{
    // The PDF printer is added after the installed ones and is there whatever the machine has.
    EXPECT_EQ(print::installedPrinters(), (QStringList{QStringLiteral("Office Laser"), QStringLiteral("Receipt 80mm"),
                                                       QStringLiteral("PDF File")}));
    EXPECT_EQ(print::currentPrinterName(), QStringLiteral("PDF File")); // no system default among them

    const struct
    {
        const char16_t *name;
        bool found;
        // The printer expected after the attempt. For a row that is not found it repeats the one
        // chosen earlier.
        const char16_t *current;
    } rows[] = {
        {u"Receipt 80mm", true, u"Receipt 80mm"},
        {u"office laser", false, u"Receipt 80mm"}, // letter case differs: stays
        {u"Office", false, u"Receipt 80mm"},
        {u"", false, u"Receipt 80mm"},
        {u"Office Laser", true, u"Office Laser"},
        {u"PDF File", true, u"PDF File"},
    };
    for (const auto &row : rows) {
        const QString name = QString::fromUtf16(row.name);
        EXPECT_EQ(print::selectPrinter(name), row.found) << name.toStdString();
        EXPECT_EQ(print::currentPrinterName(), QString::fromUtf16(row.current)) << name.toStdString();
    }
}

// A report places its columns by measured widths. If one surface measured otherwise, the preview
// would show line ends that the printed page does not have.
TEST_F(PrintersTest, TextWidthIsTheSameOnEverySurface)
{
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
    RecordingSurface recording;
    PreviewPicture preview;
    DrawingSurface *surfaces[] = {&recording, &print::currentPrinter(), &preview};
    const QString text = QStringLiteral("ABCDEF");
    for (DrawingSurface *s : surfaces) {
        s->setFontName(QStringLiteral("Courier New"));
        s->setFontSize(10);
        // Liberation Mono advances 0.6 em: six characters of 200 twips.
        EXPECT_NEAR(s->TextWidth(text), 6 * 0.6 * 200, 1.0);
        // Equal to the last digit and not just close: the surfaces must share one way of
        // measuring, whatever their own resolution.
        EXPECT_DOUBLE_EQ(s->TextWidth(text), recording.TextWidth(text));
        EXPECT_DOUBLE_EQ(s->TextHeight(), recording.TextHeight());
    }
}

// Gives what the tool writes to its standard output, for which the caller passes "-" as the output
// file. A tool that is missing, fails or takes over 30 seconds gives an empty string, the same as
// a document without text.
QString runPdfToText(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints through the real PDF printer and reads the file back with an outside tool, which covers
// the text, the page count and the exact place of a word.
TEST_F(PrintersTest, PdfFilePrinterWritesTheDocument)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
    print::setDocumentName(QStringLiteral("Receipt Report"));
    DrawingSurface &printer = print::currentPrinter();
    printer.setFontName(QStringLiteral("Arial"));
    printer.setFontSize(12);
    printer.setCurrentX(1440);
    printer.setCurrentY(1440);
    printer.Print(QStringLiteral("Payment For Tax Year "));
    // The position after Print, in twips, is where the next word should start. It is compared at
    // the end with the place that the file gives.
    const double secondX = printer.CurrentX();
    printer.PrintLine(QStringLiteral("2022"));
    printer.NewPage();
    EXPECT_EQ(printer.Page(), 2);
    printer.PrintLine(QStringLiteral("Page two"));
    printer.NewPage(); // the reports' ending: no blank third page
    printer.EndDoc();

    const QStringList files = pdfFiles();
    ASSERT_EQ(files.size(), 1);
    // The file is named after the document, with more after the space that follows.
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Receipt Report "))) << files.first().toStdString();
    const QString path = QDir(m_pdfDir.path()).filePath(files.first());
    const QString text = runPdfToText({path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Payment For Tax Year 2022"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page two")));
    EXPECT_EQ(text.count(u'\f'), 2); // one form feed a page

    // The word printed after staying on the line starts where TextWidth said (points = twips / 20).
    const QString boxes = runPdfToText({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // With -bbox the tool writes each word as an element with its corners, so the word stands
    // between > and <.
    const qsizetype at = boxes.indexOf(QStringLiteral(">2022<"));
    ASSERT_GT(at, 0);
    const qsizetype xMin = boxes.lastIndexOf(QStringLiteral("xMin=\""), at);
    // Searching backwards from the word finds the nearest xMin, the one of its own element. The 6
    // is the length of xMin=" and the number runs to the next quote.
    const double x = boxes.mid(xMin + 6, boxes.indexOf(u'"', xMin + 6) - xMin - 6).toDouble();
    EXPECT_NEAR(x, secondX / 20, 1.0);
}

/// The box around each page's ink of a PDF, in points (rendered at 72 dpi, pixels
/// darker than mid-grey); empty when pdftoppm fails.
QList<QRect> pdfPageInk(const QString &pdf, const QString &folder)
{
    // The tool adds a dash, the page number and .pgm to this stem, which the pattern below
    // matches.
    const QString stem = QDir(folder).filePath(QStringLiteral("ink"));
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), pdf, stem}) != 0)
        return {};
    QList<QRect> out;
    // Page numbers are padded with zeros to one length, so sorting by name also sorts by page.
    QStringList pages = QDir(folder).entryList({QStringLiteral("ink-*.pgm")}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        const QImage image(QDir(folder).filePath(page));
        // Starts as a null rectangle, and uniting it with a first pixel gives just that pixel. A
        // page without ink therefore stays null but still has its place in the list.
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    r |= QRect(x, y, 1, 1);
        out << r;
        // Removed at once, or the next call with the same folder would take these pages for its
        // own.
        QFile::remove(QDir(folder).filePath(page));
    }
    return out;
}

/// Tests: a print system with one queue whose paper has unprintable edges, keeping a
/// copy of each job it takes.
struct FakeQueue
{
    // The unprintable margins in twips: 360 is a quarter of an inch.
    QMarginsF edges;
    // Where the copies of the jobs go. A second queue on the same folder would not replace copies
    // of the same name, since QFile::copy leaves an existing file alone.
    QString folder;
    QList<print::QueueJob> jobs;
    // One path for each job, at the same index as in jobs.
    QStringList files;

    // The functions hold a pointer to this object, so it has to outlive every call made through
    // them. A test puts an empty system back when it is done.
    print::QueueSystem system()
    {
        // The four functions in order: the printable edges, taking a job, the state of the queue
        // and the state of a job. The last two are left empty here, and tests that need them fill
        // them in.
        return {[this](const QString &, Paper) { return std::optional<QMarginsF>(edges); },
                [this](const print::QueueJob &job) {
                    jobs << job;
                    // Counted after the job was added, so the first copy is job1.pdf.
                    files << QDir(folder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size()));
                    // Copied during the call, so that a test can read the document later without
                    // relying on the job's own file still being there.
                    QFile::copy(job.file, files.last());
                    // The job's number at the queue, counted from 1.
                    return int(jobs.size());
                },
                {},
                {}};
    }
};

/// The first two bytes of each stream of a PDF: a deflated stream's zlib header ("78 01"
/// at the fastest level, "78 9c" at the default one).
QStringList pdfStreamHeads(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    QStringList heads;
    // The word also ends every "endstream", so a match with "end" right before it is the close of
    // a stream and is passed over. The check for at < 3 keeps the look backwards inside the file.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1))
        if (at < 3 || pdf.mid(at - 3, 3) != "end")
            heads << QString::fromLatin1(pdf.mid(at + 7, 2).toHex(' '));
    return heads;
}

/// zlib's header for a stream started at the default level.
QString deflatedHead()
{
    // Zeroed fields make zlib use its own memory functions.
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return QString();
    unsigned char in[] = "page", out[64];
    // The five bytes of the literal with its closing zero. What they are does not matter, as the
    // level shows in the header alone.
    z.next_in = in;
    z.avail_in = sizeof in;
    z.next_out = out;
    z.avail_out = sizeof out;
    // One call is enough to finish, since 64 bytes of room are more than so short an input needs.
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), 2).toHex(' '));
}

// Two things are checked: that the faster level holds just while the printer's own object lives,
// and that pages written with it still read the same.
TEST_F(PrintersTest, PrintedPagesAreDeflatedAtTheFastestLevelAndReadTheSame)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Only while the printer finishes its pages: other deflating keeps the level it asks.
    EXPECT_EQ(deflatedHead(), QStringLiteral("78 9c"));
    {
        // The level changes for as long as this object lives. The braces end its life before the
        // third check, which must see the default level again.
        const print::FastPdfDeflate fast;
        EXPECT_EQ(deflatedHead(), QStringLiteral("78 01"));
    }
    EXPECT_EQ(deflatedHead(), QStringLiteral("78 9c"));

    // The file on "PDF File" and the one a queue spools, bills held for their placement too.
    FakeQueue queue{QMarginsF(360, 360, 360, 360), m_pdfDir.path(), {}, {}};
    // Replaces the machine's print system, so jobs to the office printer end in the queue object
    // and not on paper.
    print::setQueueSystemForTesting(queue.system());
    const struct
    {
        const char *printer;
        // Printable and Paper differ in how pages are moved away from the unprintable edges. With
        // the edges set above, both ways are taken by a queue job.
        PagePlacement placement;
    } rows[] = {
        {"PDF File", PagePlacement::Printable},
        {"Office Laser", PagePlacement::Printable},
        {"Office Laser", PagePlacement::Paper},
    };
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.printer);
        ASSERT_TRUE(print::selectPrinter(name));
        print::beginDocument(QStringLiteral("Tax Bills"), PageOrientation::Portrait, Paper::Letter, row.placement);
        DrawingSurface &printer = print::currentPrinter();
        printer.setFontName(QStringLiteral("Arial"));
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                printer.NewPage();
            printer.setCurrentX(1440);
            printer.setCurrentY(1440);
            // A different text on each page, so the reading below can tell a lost page from a
            // repeated one.
            printer.PrintLine(QStringLiteral("Bill %1 of 3").arg(page));
        }
        printer.EndDoc();
    }
    print::setQueueSystemForTesting(print::QueueSystem{});
    QStringList files = queue.files;
    // The copies of the queue's jobs lie in the same folder and are in the list already. What does
    // not begin with "job" is the file that the PDF printer wrote.
    for (const QString &f : pdfFiles())
        if (!f.startsWith(QStringLiteral("job")))
            files.prepend(QDir(m_pdfDir.path()).filePath(f));
    // One file from the PDF printer and two from the queue, one for each row.
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files) {
        const QStringList heads = pdfStreamHeads(file);
        EXPECT_GE(heads.count(QStringLiteral("78 01")), 4) << file.toStdString(); // three pages and a font
        EXPECT_EQ(heads.count(QStringLiteral("78 9c")), 0) << file.toStdString();
        const QString text = runPdfToText({file, QStringLiteral("-")});
        for (int page = 1; page <= 3; ++page)
            EXPECT_TRUE(text.contains(QStringLiteral("Bill %1 of 3").arg(page))) << file.toStdString();
        // The tool ends every page with a form feed, so this counts the pages.
        EXPECT_EQ(text.count(u'\f'), 3) << file.toStdString();
    }
}

/// Every stream of a PDF inflated, in the file's order (a stream not deflated as read).
QList<QByteArray> pdfStreams(const QByteArray &pdf)
{
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        // The data runs up to the closing word. Bytes between the end of the deflated data and
        // that word do no harm, because inflating stops at the stream's own end.
        const qsizetype end = pdf.indexOf("endstream", at);
        const QByteArray raw = pdf.mid(at + 7, end - at - 7);
        z_stream z{};
        inflateInit(&z);
        QByteArray out;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        z.avail_in = uInt(raw.size());
        int rc = Z_OK;
        // Runs until zlib reports the end of the stream or an error, taking up to 16 KB each time.
        // Data that was never deflated gives an error at once.
        while (rc == Z_OK) {
            char chunk[16384];
            z.next_out = reinterpret_cast<Bytef *>(chunk);
            z.avail_out = sizeof chunk;
            rc = inflate(&z, Z_NO_FLUSH);
            // What zlib did not fill is still in avail_out, so the difference is the number of
            // bytes that it wrote.
            out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        }
        inflateEnd(&z);
        // Only a stream inflated to its very end counts. Otherwise the bytes are given as they
        // stand in the file.
        streams << (rc == Z_STREAM_END ? out : raw);
        // Goes on from the closing word and not from inside the data, where the same letters could
        // appear by chance.
        at = end;
    }
    return streams;
}

/// Page 1 of a PDF rendered at 100 dpi, as a PPM image.
QByteArray renderedPage(const QString &pdf)
{
    QProcess p;
    // Without an output name the tool writes the picture to its standard output, which is read
    // after it has finished.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Compares the inflated streams and then the rendered page, as the files themselves must differ:
// the same content is packed in another way.
TEST_F(PrintersTest, TheFastestLevelChangesNothingDrawnOnAPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    // The same sheet written by Qt's PDF engine at its own level and at the fastest.
    const auto write = [&](const QString &name) {
        const QString path = QDir(m_pdfDir.path()).filePath(name);
        QPdfWriter writer(path);
        // At 1440 dots per inch one unit of the painter is one twip.
        writer.setResolution(1440);
        writer.setCreator(QStringLiteral("test"));
        writer.setTitle(QStringLiteral("sheet"));
        writer.setDocumentXmpMetadata(
            QByteArrayLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>")); // no date in a stream
        QPainter p(&writer);
        // A picture with changing colours, so the file has an image stream and the two levels have
        // something to pack differently.
        QImage stub(64, 32, QImage::Format_RGB32);
        for (int y = 0; y < stub.height(); ++y)
            for (int x = 0; x < stub.width(); ++x)
                stub.setPixel(x, y, qRgb(x * 4, y * 8, (x ^ y) * 8));
        for (int page = 1; page <= 2; ++page) {
            if (page > 1)
                writer.newPage();
            p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
            for (int line = 0; line < 40; ++line)
                p.drawText(QPointF(1440, 1440 + line * 300),
                           QStringLiteral("Bill %1 line %2 $1,234.56").arg(page).arg(line));
            p.drawRect(QRectF(720, 720, 4000, 2000));
            p.drawLine(QPointF(720, 14000), QPointF(11000, 14000));
            p.drawImage(QRectF(6000, 720, 2880, 1440), stub);
        }
        // Finishes the document. Read before this, the file would not be whole yet.
        p.end();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return std::pair{path, f.readAll()};
    };
    // Written with no level object alive, so this is the file as Qt makes it by itself.
    const auto [ownPath, own] = write(QStringLiteral("own.pdf"));
    std::pair<QString, QByteArray> fastest;
    {
        const print::FastPdfDeflate fast;
        // The whole writing lies inside the life of the level object, since pages, fonts and
        // pictures are deflated at different moments of it.
        fastest = write(QStringLiteral("fastest.pdf"));
    }
    // If the two files were equal, the level would not have changed and the checks below would
    // prove nothing.
    EXPECT_NE(own, fastest.second); // deflated otherwise
    const QList<QByteArray> ownStreams = pdfStreams(own), fastStreams = pdfStreams(fastest.second);
    EXPECT_GE(ownStreams.size(), 4);
    // Same number, same order and same bytes once inflated.
    EXPECT_EQ(ownStreams, fastStreams);
    const QByteArray ownPage = renderedPage(ownPath);
    // Guards the comparison after it: two empty pictures from a failing tool would be equal too.
    EXPECT_GT(ownPage.size(), 100000);
    EXPECT_EQ(ownPage, renderedPage(fastest.first));
}

// The document is already laid out on its paper, so the queue must not turn, scale or combine
// pages on its own. Every such option is named in the job and does not rest on the printer's
// settings.
TEST_F(PrintersTest, AQueueJobNamesItsPaperAndOrientationAndEveryOptionThatMovesOrScalesItsInk)
{
    // No unprintable edges, so the pages need not be moved or scaled and the options alone are in
    // question.
    FakeQueue queue{QMarginsF(), m_pdfDir.path(), {}, {}};
    print::setQueueSystemForTesting(queue.system());
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
    DrawingSurface &printer = print::currentPrinter();
    const struct
    {
        PageOrientation orientation;
        Paper paper;
        // The paper's standard name and the value of orientation-requested, where 3 stands for
        // portrait and 4 for landscape.
        const char *media, *turn;
    } rows[] = {
        {PageOrientation::Portrait, Paper::Letter, "na_letter_8.5x11in", "3"},
        {PageOrientation::Landscape, Paper::Legal, "na_legal_8.5x14in", "4"},
    };
    for (const auto &row : rows) {
        print::beginDocument(QStringLiteral("Deposit Report"), row.orientation, row.paper);
        printer.PrintLine(QStringLiteral("Page one"));
        printer.EndDoc();
    }
    // One job for each row, so the index of a job below is also the index of its row.
    ASSERT_EQ(queue.jobs.size(), 2);
    for (qsizetype i = 0; i < queue.jobs.size(); ++i) {
        const auto &options = queue.jobs[i].options;
        EXPECT_EQ(queue.jobs[i].queue, QStringLiteral("Office Laser"));
        EXPECT_EQ(queue.jobs[i].title, QStringLiteral("Deposit Report"));
        EXPECT_TRUE(options.contains({"media", rows[i].media})) << i;
        EXPECT_TRUE(options.contains({"orientation-requested", rows[i].turn})) << i;
        // Whatever the queue's defaults: one page a sheet, no border, no mirror.
        for (const QPair<QByteArray, QByteArray> &option : {QPair<QByteArray, QByteArray>{"print-scaling", "none"},
                                                            {"number-up", "1"},
                                                            {"page-border", "none"},
                                                            {"mirror", "false"}})
            EXPECT_TRUE(options.contains(option)) << i << " " << option.first.toStdString();
    }
    print::setQueueSystemForTesting(print::QueueSystem{});
}

TEST_F(PrintersTest, AQueueJobNamesAllItsPagesOneSidedOneCopyAndNoBannerSheets)
{
    // Whatever the queue's defaults for page range, page set, output order, sides, copies
    // and banner sheets.
    FakeQueue queue{QMarginsF(), m_pdfDir.path(), {}, {}};
    // The system stays in place for both rows, and the jobs pile up in the order of the rows.
    print::setQueueSystemForTesting(queue.system());
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
    DrawingSurface &printer = print::currentPrinter();
    const struct
    {
        int pages;
        // Named with both ends even for a single page, which gives 1-1.
        const char *range;
    } rows[] = {{1, "1-1"}, {3, "1-3"}};
    for (const auto &row : rows) {
        print::beginDocument(QStringLiteral("Tax Bills"), PageOrientation::Portrait, Paper::Letter);
        for (int page = 1; page <= row.pages; ++page) {
            if (page > 1)
                printer.NewPage();
            printer.PrintLine(QStringLiteral("Bill %1").arg(page));
        }
        printer.EndDoc();
    }
    ASSERT_EQ(queue.jobs.size(), 2);
    for (qsizetype i = 0; i < queue.jobs.size(); ++i) {
        const auto &options = queue.jobs[i].options;
        // Options are pairs of name and value, looked up one by one. The order in which the job
        // names them does not matter, and it may hold others besides.
        for (const QPair<QByteArray, QByteArray> &option : {QPair<QByteArray, QByteArray>{"page-ranges", rows[i].range},
                                                            {"page-set", "all"},
                                                            {"outputorder", "normal"},
                                                            {"sides", "one-sided"},
                                                            {"copies", "1"},
                                                            {"job-sheets", "none,none"}})
            EXPECT_TRUE(options.contains(option)) << rows[i].pages << " " << option.first.toStdString();
    }
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// None printed is a failure, some printed is not, and no count says nothing either way. The
// failure is thrown from the print itself when its first look sees it, and told by the teller when
// it is seen only later.
TEST_F(PrintersTest, AJobThePrintServerPrintedNoneOfThePagesOfIsNotPrinted)
{
    // The server's count of the pages it printed against the pages sent, at the look
    // the print waits for or once the job is followed after it.
    const struct
    {
        const char *name;
        int pages;
        std::optional<int> printed; ///< as the server counts them
        bool followed;              ///< still printing at the print's own look
        const char *refused;        ///< the print's error
        const char *told;           ///< told once followed
    } rows[] = {
        {"one page, none printed", 1, 0, false,
         "The document \"Receipt\" did not print on Office Laser: its one page did not come out.", ""},
        {"three pages, none printed, followed", 3, 0, true, "",
         "The document \"Receipt\" did not print on Office Laser: none of its 3 pages came out. Print it again from "
         "the window that printed it."},
        {"three pages, all printed", 3, 3, true, "", ""},
        {"one of three printed", 3, 1, false, "", ""},
        {"no count", 3, std::nullopt, false, "", ""},
    };
    QStringList told;
    // Takes the texts that would be shown to the user. It refers to a local list, so it is cleared
    // at the end of the test.
    print::setJobTeller([&](const print::SentJob &, const QString &text) { told << text; });
    // A minute as the limit for following, more than the ten seconds waited below, so no job
    // leaves the follow just because its time is up.
    print::setJobFollowTimes(60000, 10);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        told.clear();
        FakeQueue queue{QMarginsF(), m_pdfDir.path(), {}, {}};
        print::QueueSystem system = queue.system();
        // Set to zero for every row, as the first look is the one that the print waits for.
        int looks = 0;
        // Replaces the look at a job and keeps the rest of the queue as it is. For a followed row
        // the first look says that it is still printing, and the later ones say completed with the
        // row's count.
        system.job = [&](const QString &, int) {
            print::JobStatus status;
            if (row.followed && looks++ == 0) {
                status.state = print::JobStatus::State::Processing;
            } else {
                status.state = print::JobStatus::State::Completed;
                status.pagesPrinted = row.printed;
            }
            return status;
        };
        print::setQueueSystemForTesting(system);
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
        // The text of the error if the print itself was refused, else empty.
        const QString refused = printLines(QStringLiteral("Receipt"), QStringLiteral("Receipt"), row.pages);
        QElapsedTimer clock;
        clock.start();
        // Following goes on through the event loop, so events are taken until no job is left or
        // ten seconds have passed.
        while (print::followedJobs() > 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The job did reach the queue in every row. The refusal is about what came out of the
        // printer, not about the sending.
        EXPECT_EQ(queue.jobs.size(), 1);
        EXPECT_EQ(refused.toStdString(), row.refused);
        EXPECT_EQ(told.join(u'|').toStdString(), row.told);
    }
    // The teller, the times and the print system are put back, since they would stay in force for
    // the tests after this one.
    print::setJobTeller({});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// A queue without paper is refused before anything is sent, so no job can be lost in it. A warning
// that paper or toner is running low does not stop the print.
TEST_F(PrintersTest, AQueueWithoutPaperIsNamedBeforeAnyJobIsSent)
{
    FakeQueue queue{QMarginsF(), m_pdfDir.path(), {}, {}};
    const struct
    {
        const char *name;
        // The keywords as the queue reports them. The refusal repeats the no-paper ones in the
        // same order.
        QStringList reasons;
        const char *refusal;
    } rows[] = {
        {"ready", {}, ""},
        {"low on paper and toner", {QStringLiteral("media-low-warning"), QStringLiteral("toner-low-report")}, ""},
        {"tray empty",
         {QStringLiteral("media-empty-warning"), QStringLiteral("media-needed-warning")},
         "The printer Office Laser has no paper (media-empty-warning, media-needed-warning). Load paper in it, or "
         "choose another in Select Printer."},
        // As the server leaves it after a job the printer threw away for want of paper.
        {"after a job without paper",
         {QStringLiteral("media-empty-report")},
         "The printer Office Laser has no paper (media-empty-report). Load paper in it, or choose another in Select "
         "Printer."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The queue object serves all rows, so its jobs are emptied for the count below.
        queue.jobs.clear();
        print::QueueSystem system = queue.system();
        const QStringList reasons = row.reasons;
        // Only the queue's state is replaced. The edges and the sending still come from the queue
        // object.
        system.state = [reasons](const QString &) {
            print::QueueState state;
            state.reasons = reasons;
            return state;
        };
        print::setQueueSystemForTesting(system);
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
        const QString refused = printLines(QStringLiteral("Receipt"), QStringLiteral("Receipt"));
        EXPECT_EQ(refused, QString::fromUtf8(row.refusal));
        // Looks at the first letter of the refusal: an empty text means that the print must go
        // through with one job, any other text that no job was sent.
        EXPECT_EQ(queue.jobs.size(), *row.refusal ? 0 : 1);
    }
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// Follows boxes through the PDF sent to the queue and measures where their ink lies on the paper.
// Reports may be moved and scaled as a whole, while bills keep their size and place as far as the
// edges let them.
TEST_F(PrintersTest, OnAQueueWithEdgesNothingIsLostAndBillsMoveOnlyOffTheEdges)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    FakeQueue queue{QMarginsF(360, 360, 360, 360), m_pdfDir.path(), {}, {}}; // a quarter inch every side
    print::setQueueSystemForTesting(queue.system());
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
    DrawingSurface &printer = print::currentPrinter();
    // The page is the paper, as on "PDF File": the pages break where they do there.
    EXPECT_EQ(QSizeF(printer.ScaleWidth(), printer.ScaleHeight()), QSizeF(12240, 15840));

    // Each layout as drawn (twips), a second page of it, and where its ink must come
    // out on the paper (points: a twentieth of a twip).
    const struct Case
    {
        const char *name;
        PagePlacement placement;
        QRectF first, second;
        // The ink is half a pen wider than the box, 12 twips on each side. The first report's ink
        // starts at -12 and moves 372 twips to the edge at 360, which is 18 points; its second
        // page moves by the same 372, from 1988 to 2360, which is 118 points.
        QRect inkFirst, inkSecond;
    } rows[] = {
        // A report from the paper's corner moves a quarter inch, both pages alike.
        {"report at the corner",
         PagePlacement::Printable,
         {0, 0, 6000, 3000},
         {2000, 2000, 2000, 2000},
         {18, 18, 302, 152},
         {118, 118, 102, 102}},
        // Wider than the printable area: made just small enough, from its corner.
        {"report wider than the area",
         PagePlacement::Printable,
         {0, 100, 12240, 2000},
         {0, 100, 6120, 2000},
         {18, 18, 576, 96},
         {18, 18, 289, 96}},
        {"report inside the area",
         PagePlacement::Printable,
         {1440, 1440, 5760, 5760},
         {1440, 1440, 2880, 2880},
         {71, 71, 290, 290},
         {71, 71, 146, 146}},
        // A bill inside the area stays where it is drawn on the paper; one with ink in
        // the edge moves just off it, and keeps its size.
        {"bill inside the area",
         PagePlacement::Paper,
         {500, 1000, 10500, 13000},
         {1000, 1000, 2000, 2000},
         {24, 49, 527, 652},
         {49, 49, 101, 101}},
        {"bill in the edge",
         PagePlacement::Paper,
         {280, 1000, 10000, 13000},
         {280, 400, 2000, 2000},
         {18, 49, 501, 652},
         {18, 19, 101, 101}},
    };
    // For the wide report the ink of 12264 twips is fitted into 11520, a factor of about 0.939.
    // The second page is narrower but takes the same factor: 6144 twips become about 5771, or 289
    // points.
    for (const Case &row : rows) {
        SCOPED_TRACE(row.name);
        print::beginDocument(QString::fromLatin1(row.name), PageOrientation::Portrait, Paper::Letter, row.placement);
        printer.setDrawWidth(10); // 24 twips: a line that shows at 72 dpi
        printer.Box(row.first.left(), row.first.top(), row.first.right(), row.first.bottom());
        printer.NewPage();
        printer.setDrawWidth(10);
        printer.Box(row.second.left(), row.second.top(), row.second.right(), row.second.bottom());
        printer.EndDoc();
        ASSERT_FALSE(queue.files.isEmpty());
        const QList<QRect> ink = pdfPageInk(queue.files.last(), m_pdfDir.path());
        // Both pages must be there before they are read by index.
        ASSERT_EQ(ink.size(), 2);
        for (int page = 0; page < 2; ++page) {
            const QRect want = page == 0 ? row.inkFirst : row.inkSecond;
            const QRect got = ink[page];
            // One pixel of tolerance, since an edge that falls inside a pixel may or may not come
            // out dark enough to count.
            EXPECT_NEAR(got.left(), want.left(), 1) << page;
            EXPECT_NEAR(got.top(), want.top(), 1) << page;
            EXPECT_NEAR(got.width(), want.width(), 1) << page;
            EXPECT_NEAR(got.height(), want.height(), 1) << page;
            // The printable area in points: 18 in from every side of a page of 612 by 792.
            EXPECT_TRUE(QRect(18, 18, 576, 756).contains(got)) << page;
        }
    }

    // A bill wider than the area cannot keep its size whole: that is said before it goes
    // to the queue, which still gets it.
    QStringList notices;
    // The notice goes to a local list, so it is taken away again right after the document ends.
    print::setPrintNotice([&](const QString &text) { notices << text; });
    print::beginDocument(QStringLiteral("Wide Bill"), PageOrientation::Portrait, Paper::Letter, PagePlacement::Paper);
    printer.setDrawWidth(10);
    // With its pen the box is 12264 twips wide, 8.52 inches, and the paper prints 11520 twips,
    // 8.00 inches. Half of the 744 twips too many is about 0.26 inch for each side, as the notice
    // says.
    printer.Box(0, 1000, 12240, 3000);
    // Counted before the end of the document, as the queue still holds the jobs of the rows above.
    const qsizetype jobs = queue.jobs.size();
    printer.EndDoc();
    print::setPrintNotice({});
    EXPECT_EQ(notices,
              QStringList{QStringLiteral("The printer Office Laser cannot print the document \"Wide Bill\" "
                                         "whole: its letter paper prints 8.00 x 10.50 in of the 8.52 x 1.41 in "
                                         "it needs, so 0.26 in at each side is cut.")});
    EXPECT_EQ(queue.jobs.size(), jobs + 1);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// The printer is one shared object, so whatever a report sets on it would show in the next
// document. Ending and killing must both put it back to its defaults.
TEST_F(PrintersTest, EachDocumentStartsFromThePrintersDefaultState)
{
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
    DrawingSurface &printer = print::currentPrinter();
    for (bool kill : {false, true}) {
        // Every setting is moved away from its default here and in the calls below, so that a
        // forgotten one shows in the checks.
        print::beginDocument(QStringLiteral("Collection Report"), PageOrientation::Landscape, Paper::Legal,
                             PagePlacement::Paper);
        printer.setFontName(QStringLiteral("Courier New"));
        printer.setFontSize(8);
        printer.setFontBold(true);
        printer.setFontTransparent(false);
        printer.setForeColor(Qt::red);
        printer.setDrawWidth(10);
        printer.setCurrentX(500);
        printer.PrintLine(QStringLiteral("LEFT FOR COLLECTION"));
        if (kill)
            printer.KillDoc();
        else
            printer.EndDoc();
        SCOPED_TRACE(kill ? "killed" : "ended");
        EXPECT_EQ(printer.font(), SurfaceFont());
        EXPECT_TRUE(printer.FontTransparent());
        EXPECT_EQ(printer.ForeColor(), QColor(Qt::black));
        EXPECT_EQ(printer.DrawWidth(), 1);
        EXPECT_EQ(printer.Orientation(), PageOrientation::Portrait);
        EXPECT_EQ(printer.PaperSize(), Paper::Letter);
        EXPECT_EQ(printer.Placement(), PagePlacement::Printable);
        // With the name cleared too, a later document cannot go out under the title of this one.
        EXPECT_TRUE(printer.DocumentName().isEmpty());
        EXPECT_DOUBLE_EQ(printer.CurrentY(), 0);
    }
}

// Goes the whole way from text to a scanner's reading: the PDF is rendered as a picture and the
// bars are read by an outside program.
TEST_F(PrintersTest, PrintedBarcodeScansWithoutTheParenthesis)
{
    for (const char *tool : {"pdftoppm", "zbarimg"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
    DrawingSurface &printer = print::currentPrinter();
    // Text in this font is drawn as bars, which is what makes the scan below possible.
    printer.setFontName(QStringLiteral("IDAutomationHC39M"));
    printer.setFontSize(10); // the bills' size, the smaller one
    printer.setCurrentX(6150);
    printer.setCurrentY(2000);
    // The stars mark the start and the end of the symbol. The parenthesis has no pattern and
    // leaves no bars.
    printer.PrintLine(QStringLiteral("*(2022011234AB*"));
    printer.EndDoc();
    ASSERT_EQ(pdfFiles().size(), 1);

    const QString image = QDir(m_pdfDir.path()).filePath(QStringLiteral("page"));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), QDir(m_pdfDir.path()).filePath(pdfFiles().first()), image}),
        0);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), image + QStringLiteral(".png")});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    // The reader names the kind of code and leaves out the stars, so just the content remains.
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("CODE-39:2022011234AB"));
}

/// pdftotext's text of a PDF and what it said on its error channel (poppler tells a
/// damaged cross-reference table there, though it reads on).
struct PdfText
{
    QString text, errors;
    // One entry for each page, with runs of white space reduced to single blanks. A page without
    // text gives an empty entry and keeps its place.
    QStringList pages() const
    {
        QStringList out = text.split(u'\f');
        // Every page ends with a form feed, so the split leaves one piece too many. For an empty
        // text this is the only piece and the list becomes empty.
        out.removeLast(); // after the last form feed
        for (QString &page : out)
            page = page.simplified();
        return out;
    }
};
// A tool that does not finish gives two empty texts. An empty error text alone therefore proves
// nothing, and callers compare the pages as well.
PdfText pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

/// A PDF as Qt's writer makes it, a line of text on each page, a bar beside.
void writeTextPdf(const QString &path, const QString &title, const QStringList &pages)
{
    // Declared before the painter, so it is destroyed after it. The painting has then ended and
    // the file is complete when the function returns.
    QPdfWriter writer(path);
    writer.setResolution(1440);
    writer.setTitle(title);
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer opens the first page itself, so a new page is asked for from the second one
        // on.
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        painter.drawText(QPointF(1440, 1440), pages[i]);
        painter.fillRect(QRectF(720, 720, 60, 2000), Qt::black);
    }
}

// Parts joined give every page once, in the order asked, with its text; the file reads
// without a fault, and keeps the first part's title.
TEST_F(PrintersTest, JoinedPdfPartsGiveEveryPageInTheOrderAsked)
{
    for (const char *tool : {"pdftotext", "pdfinfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf")),
                  c = dir.filePath(QStringLiteral("c.pdf"));
    // The title holds parentheses and the letters of an object reference on purpose. A join that
    // renumbers references must leave the inside of a string alone.
    writeTextPdf(a, QStringLiteral("Tax Bills (2022) 1 0 R"),
                 {QStringLiteral("Bill A1"), QStringLiteral("Bill A2"), QStringLiteral("Bill A3")});
    writeTextPdf(b, QStringLiteral("Other"), {QStringLiteral("Bill B1"), QStringLiteral("Bill B2")});
    writeTextPdf(c, QStringLiteral("Other"), {QStringLiteral("Bill C1")});
    QFile out(dir.filePath(QStringLiteral("joined.pdf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Working space for the join, which needs to both write to it and read it back.
    QBuffer table;
    table.open(QIODevice::ReadWrite);
    const QString refusal =
        print::joinPdfParts({a, b, c}, {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}}, out, table);
    // Closed before the tools read the file, so that nothing is still waiting to be written.
    out.close();
    ASSERT_EQ(refusal, QString());

    const PdfText read = pdfText(out.fileName());
    EXPECT_EQ(read.errors, QString()) << read.errors.toStdString();
    EXPECT_EQ(read.pages(),
              (QStringList{QStringLiteral("Bill A1"), QStringLiteral("Bill B1"), QStringLiteral("Bill A2"),
                           QStringLiteral("Bill C1"), QStringLiteral("Bill B2"), QStringLiteral("Bill A3")}));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out.fileName()});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_EQ(QString::fromUtf8(info.readAllStandardError()), QString());
    // The tool pads its labels with blanks, so the pattern allows any number of them.
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages: +6\n")))) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Title: +Tax Bills \\(2022\\) 1 0 R\n"))))
        << infoText.toStdString();
}

// What the join cannot make whole it refuses, saying why.
TEST_F(PrintersTest, AJoinOfPartsItCannotMakeWholeIsRefused)
{
    // The first part is whole in the cases that name it, which leaves the fault to the second part
    // or to the list of pages.
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    writeTextPdf(a, QStringLiteral("Tax Bills"), {QStringLiteral("Bill A1"), QStringLiteral("Bill A2")});
    writeTextPdf(b, QStringLiteral("Tax Bills"), {QStringLiteral("Bill B1")});
    QFile whole(b);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    // Writes a damaged part and gives its path. The file is closed when the local object goes away
    // on return.
    const auto writeFile = [&](const char *name, const QByteArray &content) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    // Half of a good file: it begins like a PDF but has lost its end.
    const QString cut = writeFile("cut.pdf", bytes.left(bytes.size() / 2));
    // The closing pointer is made to name place 0, where the file's header stands and no table of
    // objects.
    const QString noTable = writeFile("notable.pdf", bytes.left(bytes.lastIndexOf("xref")) + "startxref\n0\n%%EOF\n");
    const QString text = writeFile("text.pdf", "Bill B1\n");
    const struct
    {
        const char *name;
        QStringList parts;
        // A list is complete when it names every page of every part once. pageTwice breaks this by
        // naming {0, 0} twice, pageLeftOut by not naming {0, 1}, and noSuchPage by naming a second
        // page of b, which has one.
        QList<print::PartPage> pages;
    } cases[] = {
        {"missing", {a, dir.filePath(QStringLiteral("gone.pdf"))}, {{0, 0}, {1, 0}, {0, 1}}},
        {"cutShort", {a, cut}, {{0, 0}, {1, 0}, {0, 1}}},
        {"noTable", {a, noTable}, {{0, 0}, {1, 0}, {0, 1}}},
        {"notAPdf", {a, text}, {{0, 0}, {1, 0}, {0, 1}}},
        {"pageTwice", {a, b}, {{0, 0}, {1, 0}, {0, 0}}},
        {"pageLeftOut", {a, b}, {{0, 0}, {1, 0}}},
        {"noSuchPage", {a, b}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"noParts", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh devices for each case, so what a refused join may have written does not reach the
        // next one.
        QBuffer out, table;
        out.open(QIODevice::WriteOnly);
        table.open(QIODevice::ReadWrite);
        // Any reason will do: the check is that there is one, not how it is worded.
        EXPECT_NE(print::joinPdfParts(c.parts, c.pages, out, table), QString());
    }
}

/// A PDF of the shape Qt's writer makes: one page, and objects small objects beside it,
/// each referring to the next.
QByteArray manyObjectPdf(int objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    // The place of each object in the file, in the order of their numbers, for the table at the
    // end.
    std::vector<qsizetype> places;
    const auto add = [&](const QByteArray &body) {
        // Noted before the text is added, as the table must point at the start of the object. The
        // new length of the list is then the object's number, counted from 1.
        places.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(places.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    // The references are written out by hand, so these three must stay the first ones and in this
    // order: catalog 1, page list 2, page 3.
    add("<<\n/Type /Catalog\n/Pages 2 0 R\n>>");
    add("<<\n/Type /Pages\n/Kids \n[\n3 0 R\n]\n/Count 1\n>>");
    add("<<\n/Type /Page\n/Parent 2 0 R\n/MediaBox [0 0 612 792]\n>>");
    // The small objects are numbered from 4. With 10 of them the last is 13, and it refers back to
    // the page, 3, as there is no 14.
    const int last = 3 + objects;
    for (int n = 4; n <= last; ++n)
        add("<< /Next " + QByteArray::number(n < last ? n + 1 : 3) + " 0 R >>");
    const qsizetype xref = pdf.size();
    // The table also counts object 0, the head of the free list, which is why there is one entry
    // more than there are objects.
    pdf += "xref\n0 " + QByteArray::number(qsizetype(places.size()) + 1) + "\n0000000000 65535 f \n";
    // Entries have a fixed length of 20 bytes: ten digits, five digits, a letter and the line end.
    // Readers step through the table by that length.
    for (const qsizetype at : places)
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(qsizetype(places.size()) + 1) + "\n/Root 1 0 R\n>>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

/// Where a join writes: nothing kept, the most the heap held above its start noted at
/// each write.
class HeapWatchingDevice : public QIODevice
{
public:
    // The heap is read before the device is opened, so what opening takes counts as held during
    // the join.
    HeapWatchingDevice() : m_start(test::heapInUse()) { open(QIODevice::WriteOnly); }
    long long peak() const { return m_peak; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Says that everything was taken, so the join goes on as with a real file while no output is
    // kept that would count against it.
    qint64 writeData(const char *, qint64 size) override
    {
        // Looks only at the moments of writing. What is taken and given back between two writes
        // does not show.
        m_peak = std::max(m_peak, test::heapInUse() - m_start);
        return size;
    }

private:
    long long m_start;
    long long m_peak = 0;
};

// The join holds little per object of its parts (a long run's parts have hundreds of
// thousands): for the part it copies, 8 bytes an object where it went; for the whole
// file, nothing an object.
TEST_F(PrintersTest, AJoinHoldsFewBytesPerObjectOfItsParts)
{
    const struct
    {
        const char *name;
        std::vector<int> objects; ///< of each part
        // The bound for the heap held at most, divided by the objects of all parts together.
        double mostPerObject;     ///< bytes
    } cases[] = {
        {"oneLongPart", {200000, 10}, 16.0},
        {"manyParts", std::vector<int>(50, 4000), 2.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QStringList parts;
        QList<print::PartPage> pages;
        long long objects = 0;
        for (const int count : c.objects) {
            QFile f(dir.filePath(QStringLiteral("%1.pdf").arg(parts.size())));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(manyObjectPdf(count));
            pages.append({int(parts.size()), 0});
            parts << f.fileName();
            objects += count;
        }
        // A real file and not a buffer, since a buffer would hold the table on the heap and be
        // counted.
        QTemporaryFile table;
        ASSERT_TRUE(table.open());
        // Made after the parts and the page list, so their memory is part of the starting value.
        HeapWatchingDevice out;
        ASSERT_EQ(print::joinPdfParts(parts, pages, out, table), QString());
        EXPECT_LT(double(out.peak()) / double(objects), c.mostPerObject)
            << out.peak() << " bytes held at most for " << objects << " objects";
    }
}

// A long document is painted on several writers and joined: every page in its place,
// the file whole, and nothing of the parts left in the folder.
TEST_F(PrintersTest, ALongDocumentIsPaintedInPartsAndJoinedInItsOrder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
    print::setDocumentName(QStringLiteral("Tax Bills"));
    DrawingSurface &printer = print::currentPrinter();
    // Long enough to be split among several writers where the machine has more than one core.
    constexpr int Pages = 61;
    QStringList expected;
    for (int page = 1; page <= Pages; ++page) {
        printer.setFontName(QStringLiteral("Arial"));
        printer.setFontSize(12);
        printer.setCurrentX(1440);
        printer.setCurrentY(1440);
        // A new page with nothing drawn on it goes between two bills, so the document has 62 pages
        // and an empty entry before bill 30.
        if (page == 30) {
            printer.NewPage(); // a blank page keeps its place
            expected << QString();
        }
        printer.PrintLine(QStringLiteral("Bill %1").arg(page));
        expected << QStringLiteral("Bill %1").arg(page);
        // Called after the last bill too. That must not add a blank page, and the list expected
        // has none.
        printer.NewPage();
    }
    printer.EndDoc();
    // Hidden files are listed as well, because temporary parts have names that start with a dot.
    const QStringList all = QDir(m_pdfDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(all.size(), 1) << all.join(u'|').toStdString();
    const QString path = QDir(m_pdfDir.path()).filePath(all.first());
    const PdfText read = pdfText(path);
    EXPECT_EQ(read.errors, QString()) << read.errors.toStdString();
    EXPECT_EQ(read.pages(), expected);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each writer puts its own copy of the font into its part, and the join keeps them all. More
    // than one copy shows that the document really was painted in parts.
    const qsizetype fonts = file.readAll().count("/FontFile2");
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(fonts, 1); // a font of each writer's own
    }
}

// Killing must also clean up what other painters have begun, and it must leave the printer ready
// for a new document.
TEST_F(PrintersTest, KillDocLeavesNoFile)
{
    // One page, and a document long enough to be painted in parts: none of them is left.
    for (const int pages : {1, 40}) {
        SCOPED_TRACE(pages);
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
        DrawingSurface &printer = print::currentPrinter();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                printer.NewPage();
            printer.PrintLine(QStringLiteral("abandoned"));
        }
        printer.KillDoc();
        // Ending after a kill must neither bring the document back nor write an empty one.
        printer.EndDoc(); // nothing left to end
        EXPECT_TRUE(pdfFiles().isEmpty());
        EXPECT_EQ(QDir(m_pdfDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(printer.Page(), 1);
    }
}

// A document "PDF File" cannot write whole (a full disk, a file larger than the system
// lets it grow) leaves nothing in the PDF folder, under its name or any other, and its
// end says so in the program's words, naming the folder. With room again the next one
// takes its name once whole, the user's alone.
TEST_F(PrintersTest, APdfThatCannotBeWrittenWholeIsToldAndLeavesNothing)
{
    const struct
    {
        const char *name;
        const char *words;
        int pages;
        // The largest file allowed, in bytes. -1 stands for one byte less than the whole document
        // needs, and the full disk does not use the value.
        long long limit;
    } cases[] = {
        {"fullDisk", "no space is left on the disk", 3, 0},
        {"fileLimit", "the file is larger than the system lets it grow", 3, 4096},
        // Painted in parts: no part fits; each part fits, the joined file does not.
        {"partsPastTheLimit", "the file is larger than the system lets it grow", 40, 4096},
        {"joinedPastTheLimit", "the file is larger than the system lets it grow", 40, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString folder = m_pdfDir.path();
        // The small disk and the file limit are held by pointers so that they can be lifted in the
        // middle of the case. The second half of the test prints with room again.
        std::unique_ptr<test::SmallDisk> disk;
        std::unique_ptr<test::FileLimit> limit;
        if (c.name == std::string("fullDisk")) {
            disk = std::make_unique<test::SmallDisk>(64);
            if (!disk->mounted()) {
                // Where the small disk cannot be mounted, this case alone is passed over with a
                // note, and the others still run.
                std::cout << "[  SKIPPED ] the full disk: " << disk->refusal().toStdString() << std::endl;
                continue;
            }
            // Leaves 4096 bytes free, room to begin the file but not to finish it.
            ASSERT_TRUE(disk->fillLeaving(4096));
            folder = disk->path() + QStringLiteral("/PDF");
            ASSERT_TRUE(QDir().mkpath(folder));
        } else {
            long long bytes = c.limit;
            // The size is not known beforehand, so the same pages are printed once without a limit
            // and measured. They must match those of printPages below, or the limit would not fall
            // a byte short.
            if (bytes < 0) {
                // A byte short of the whole file.
                ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
                DrawingSurface &printer = print::currentPrinter();
                for (int page = 1; page <= c.pages; ++page) {
                    printer.setFontName(QStringLiteral("Arial"));
                    printer.setFontSize(12);
                    for (int line = 0; line < 40; ++line)
                        printer.PrintLine(QStringLiteral("Receipt 2022030100%1 paid in full").arg(line));
                    printer.NewPage();
                }
                printer.EndDoc();
                ASSERT_EQ(pdfFiles().size(), 1);
                const QString whole = QDir(folder).filePath(pdfFiles().first());
                bytes = QFileInfo(whole).size() - 1;
                // Removed again, since the check after the failure expects an empty folder.
                QFile::remove(whole);
            }
            // Set just before the print under test, so the measuring above was not held by it.
            limit = std::make_unique<test::FileLimit>(bytes);
        }
        setEnv("TAXCOLLECTOR_PDFFOLDER", folder.toUtf8());
        // Lists whatever is in the folder, hidden temporaries included, at the moment it is
        // called.
        const auto all = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); };
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
        print::setDocumentName(QStringLiteral("Receipt Report"));
        DrawingSurface &printer = print::currentPrinter();
        const auto printPages = [&] {
            for (int page = 1; page <= c.pages; ++page) {
                printer.setFontName(QStringLiteral("Arial"));
                printer.setFontSize(12);
                for (int line = 0; line < 40; ++line)
                    printer.PrintLine(QStringLiteral("Receipt 2022030100%1 paid in full").arg(line));
                printer.NewPage();
            }
        };
        // Stands outside the try block: drawing must not throw, even when a page can no longer be
        // written. The failure is kept and comes out at the end of the document.
        printPages();
        try {
            printer.EndDoc();
            ADD_FAILURE() << "the document was told written: " << all().join(u'|').toStdString();
        } catch (const print::PrintError &e) {
            // The kind lets a caller tell a document that was not written from other refusals
            // without reading the text.
            EXPECT_EQ(e.kind(), print::PrintError::Kind::Unwritten);
            EXPECT_EQ(
                QString::fromUtf8(e.what()),
                QStringLiteral("The document \"Receipt Report\" could not be written to %1: %2. Nothing was saved.")
                    .arg(folder, QString::fromUtf8(c.words)));
            // The same message with the caller's own words for the document in place of its title.
            // The folder and the reason stay.
            EXPECT_EQ(e.told(QStringLiteral("The receipt for receipt 202203010001")),
                      QStringLiteral("The receipt for receipt 202203010001 could not be written to %1: %2. Nothing was "
                                     "saved.")
                          .arg(folder, QString::fromUtf8(c.words)));
        }
        // The failed document is over, and the printer counts from page 1 again.
        EXPECT_EQ(printer.Page(), 1);
        EXPECT_EQ(all(), QStringList());

        // The hindrances go first and the folder is then set back, so the second print shows that
        // the failure left nothing behind in the printer.
        disk.reset();
        limit.reset();
        setEnv("TAXCOLLECTOR_PDFFOLDER", m_pdfDir.path().toUtf8());
        print::setDocumentName(QStringLiteral("Receipt Report"));
        printPages();
        printer.EndDoc();
        const QStringList written = QDir(m_pdfDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(written.size(), 1);
        const QString path = QDir(m_pdfDir.path()).filePath(written[0]);
        const auto *surface = dynamic_cast<const print::PrinterSurface *>(&printer);
        ASSERT_NE(surface, nullptr);
        // The surface tells the name that the file ended up with, which is not known beforehand
        // because a time is part of it.
        EXPECT_EQ(surface->lastFile(), path);
        EXPECT_TRUE(written[0].startsWith(QStringLiteral("Receipt Report "))) << written[0].toStdString();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Readable and writable by its owner and by nobody else, as the documents hold taxpayers'
        // data.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The next case counts the files of the same folder, so it has to start empty.
        QFile::remove(path);
    }
}

// A PDF never takes the place of a file already there, and the next one removes what a
// writer killed half-way left (its temporary, which no living writer holds).
TEST_F(PrintersTest, APdfTakesAFreeNameAndTheNextRemovesWhatAKilledOneLeft)
{
    const QDir folder(m_pdfDir.path());
    // Built like the temporary name of a PDF still being written: a dot, a fixed beginning, six
    // characters and .part. No process holds it.
    const QString leftover = folder.filePath(QStringLiteral(".pdf-Ab12Cd.part"));
    QFile killed(leftover);
    ASSERT_TRUE(killed.open(QIODevice::WriteOnly));
    killed.write("%PDF-1.4 cut short");
    killed.close();
    // The names of this second and the next minute's are taken.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    // The name carries the second in which the document ends, and that is not known here. Taking
    // 60 names in a row makes sure that the one wanted is in use, unless the print takes over a
    // minute.
    for (int second = 0; second < 60; ++second) {
        const QString name = QStringLiteral("Receipt Report %1.pdf")
                                 .arg(now.addSecs(second).toString(QStringLiteral("yyyy-MM-dd hhmmss")));
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier document");
        earlier << name;
    }
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
    print::setDocumentName(QStringLiteral("Receipt Report"));
    DrawingSurface &printer = print::currentPrinter();
    printer.PrintLine(QStringLiteral("Receipt 202203010001"));
    printer.EndDoc();
    // The print that follows has swept the folder, since nothing in this test removes the file.
    EXPECT_FALSE(QFile::exists(leftover));
    const QStringList all = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // The sixty earlier files and the new one. Their contents are read below, because an equal
    // count would not show a file written over.
    ASSERT_EQ(all.size(), earlier.size() + 1) << all.join(u'|').toStdString();
    for (const QString &name : earlier) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("an earlier document")) << name.toStdString();
    }
    const auto *surface = dynamic_cast<const print::PrinterSurface *>(&printer);
    ASSERT_NE(surface, nullptr);
    // The number goes before the ending and starts at 2, the taken name being the first.
    EXPECT_TRUE(surface->lastFile().endsWith(QStringLiteral(" (2).pdf"))) << surface->lastFile().toStdString();
}

TEST_F(PrintersTest, ScreenPrintFitsTheWindowToThePageWidth)
{
    RecordingSurface page;
    // Stands in for the current printer, so the calls are kept and nothing is printed. It is taken
    // away before the checks, because the surface ends with this test.
    print::setPrinterSurfaceForTesting(&page);
    QWidget window;
    window.resize(600, 400);
    print::printScreen(window);
    print::setPrinterSurfaceForTesting(nullptr);

    ASSERT_EQ(page.commands().size(), 1);
    const DrawCommand &c = page.commands().first();
    EXPECT_EQ(c.kind, DrawCommand::Kind::Picture);
    // The window of 600 by 400 pixels is stretched to the page's 12240 twips, 20.4 to a pixel, and
    // its height follows at the same scale: 400 x 20.4 = 8160.
    EXPECT_EQ(QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)), QRectF(0, 0, 12240, 8160));
    // The screen print ends its own document, so the caller need not do it.
    EXPECT_EQ(page.endDocCount(), 1);
}

// ---- Preview picture ----

// The box around the pixels darker than mid-grey.
QRect inkBounds(const QImage &image)
{
    // Grows by one pixel at a time from a null rectangle, so a picture without ink gives an empty
    // one.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A printer may call a job completed although nothing came out, so the verdict also weighs the
// printer's own reasons. Errors and missing paper fail the job, warnings do not, and a missing
// record leaves it unknown unless the paper was out as well.
TEST(PrintJobs, AJobCountsAsPrintedOnlyWhenNeitherItsNorItsPrintersReasonsSayOtherwise)
{
    using namespace Qt::StringLiterals;
    using State = print::JobStatus::State;
    using Kind = print::JobEnd::Kind;
    const QStringList none;
    const struct
    {
        const char *name;
        State state;
        QStringList jobReasons, printerReasons;
        // The printer's own sentence, if it has one. It is preferred to the keywords as the
        // reason, and its closing full stop is dropped.
        const char *printerMessage;
        // Decides between waiting and failing: a job stopped together with its printer may still
        // go on, one that stopped alone does not.
        bool printerStopped;
        Kind kind;
        // What the user would be told, in the program's words where it has some. Keywords it has
        // no words for, such as door-open-error, come through as they are.
        const char *reason;
    } rows[] = {
        {"completed", State::Completed, {u"job-completed-successfully"_s}, none, "", false, Kind::Completed, ""},
        {"with errors",
         State::Completed,
         {u"job-completed-with-errors"_s},
         none,
         "",
         false,
         Kind::Failed,
         "the job completed with errors"},
        // A printer that threw the job away for want of paper: completed all the same.
        {"no paper",
         State::Completed,
         none,
         {u"media-empty-report"_s, u"media-needed-report"_s},
         "",
         false,
         Kind::Failed,
         "out of paper, paper needed"},
        {"its own words",
         State::Completed,
         none,
         {u"media-empty-error"_s},
         "Out of paper.",
         false,
         Kind::Failed,
         "Out of paper"},
        {"any error", State::Completed, none, {u"door-open-error"_s}, "", false, Kind::Failed, "door-open-error"},
        {"a warning only", State::Completed, none, {u"toner-low-warning"_s}, "", false, Kind::Completed, ""},
        // The printer no longer holds the job's record: printed or not, nobody knows.
        {"no record",
         State::Completed,
         none,
         {u"cups-ipp-missing-job-history"_s},
         "",
         false,
         Kind::Unknown,
         "the printer kept no record of the job"},
        {"no record, no paper",
         State::Completed,
         none,
         {u"cups-ipp-missing-job-history"_s, u"media-empty-report"_s},
         "",
         false,
         Kind::Failed,
         "out of paper"},
        {"aborted", State::Aborted, none, none, "Printer is out of paper", false, Kind::Failed,
         "Printer is out of paper"},
        {"gone from the server", State::Unknown, none, none, "", false, Kind::Unknown,
         "the print server no longer knows the job"},
        {"held", State::Held, {u"job-hold-until-specified"_s}, none, "", false, Kind::Held, "job-hold-until-specified"},
        {"printing", State::Processing, none, none, "", false, Kind::Going, ""},
        {"behind others", State::Pending, none, none, "", false, Kind::Going, ""},
        {"on a stopped printer", State::Pending, none, none, "", true, Kind::Waiting, "Paused"},
        {"stopped with its printer", State::Stopped, none, none, "", true, Kind::Waiting, "Paused"},
        {"stopped alone", State::Stopped, none, none, "Job stopped.", false, Kind::Failed, "Job stopped"},
        // The server stops the job before its printer shows it stopped: looked at again.
        {"on its way to a stop", State::Stopped, {u"processing-to-stop-point"_s}, none, "", false, Kind::Going, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        print::JobStatus status;
        status.state = row.state;
        status.reasons = row.jobReasons;
        status.printerReasons = row.printerReasons;
        status.printerMessage = QString::fromUtf8(row.printerMessage);
        // The last argument is the reason the printer gives for being stopped. It comes back as
        // the reason of the jobs that wait for that printer.
        const print::JobEnd end = print::judgeJob(status, row.printerStopped, u"Paused"_s);
        EXPECT_EQ(end.kind, row.kind);
        EXPECT_EQ(end.reason, QString::fromUtf8(row.reason));
    }
}

// A cancel is told by where it happened and whether the printer had the job, never by the
// printer's state; a printer out of reach is a wait, not yet a fault.
TEST(PrintJobs, ACancelledJobIsToldInTheProgramsWordsAndAPrinterOutOfReachIsNoFaultYet)
{
    using namespace Qt::StringLiterals;
    using State = print::JobStatus::State;
    using Kind = print::JobEnd::Kind;
    // The queue, the job's number there, the document, how to print it again, and what to say once
    // it has printed.
    const print::SentJob job{u"Counter"_s, 7, u"Real Estate Receipt 202203150001"_s,
                             u"Print it again from Reprint Receipt."_s, u"Receipt Printed"_s};
    const struct
    {
        const char *name;
        State state;
        QStringList jobReasons, printerReasons;
        const char *printerMessage;
        // Whether the printer had begun with the job. It separates "before it printed" from a
        // cancel after which pages may have come out.
        bool started;
        Kind kind;
        // Empty for jobs that are still going or whose printer is out of reach, since there is
        // nothing to tell yet.
        const char *told;
    } rows[] = {
        {"cancelled while waiting its turn",
         State::Canceled,
         {u"job-canceled-by-user"_s},
         {},
         "Printing.",
         false,
         Kind::Canceled,
         "The document \"Real Estate Receipt 202203150001\" was cancelled at the print server on Counter before it "
         "printed. Print it again from Reprint Receipt."},
        // The printer had it: it may well have come out.
        {"cancelled once the printer had it",
         State::Canceled,
         {u"job-canceled-by-user"_s},
         {},
         "Printing.",
         true,
         Kind::Canceled,
         "The document \"Real Estate Receipt 202203150001\" was cancelled at the print server on Counter after its "
         "printer had taken it: some or all of it may have come out. If it did not come out, print it again from "
         "Reprint Receipt."},
        {"cancelled at the printer",
         State::Canceled,
         {u"job-canceled-at-device"_s},
         {},
         "",
         true,
         Kind::Canceled,
         "The document \"Real Estate Receipt 202203150001\" was cancelled at the printer on Counter after its "
         "printer had taken it: some or all of it may have come out. If it did not come out, print it again from "
         "Reprint Receipt."},
        {"printing, the printer not connected",
         State::Processing,
         {},
         {},
         "The printer may not be connected.",
         true,
         Kind::Unreachable,
         ""},
        {"printing, the printer gone",
         State::Processing,
         {},
         {},
         "The printer may not exist or is unavailable at this time.",
         true,
         Kind::Unreachable,
         ""},
        {"waiting, the printer not answering",
         State::Pending,
         {},
         {u"connecting-to-device"_s},
         "",
         false,
         Kind::Unreachable,
         ""},
        {"printing, the printer offline",
         State::Processing,
         {},
         {u"offline-report"_s},
         "",
         true,
         Kind::Unreachable,
         ""},
        {"printing", State::Processing, {}, {u"toner-low-warning"_s}, "Printing.", true, Kind::Going, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        print::JobStatus status;
        status.state = row.state;
        status.reasons = row.jobReasons;
        status.printerReasons = row.printerReasons;
        status.printerMessage = QString::fromUtf8(row.printerMessage);
        status.started = row.started;
        // The printer counts as not stopped in every row, so the verdict comes from the job, its
        // printer's reasons and the message alone.
        const print::JobEnd end = print::judgeJob(status, false, {});
        EXPECT_EQ(end.kind, row.kind);
        EXPECT_EQ(print::jobEndText(job, end), QString::fromUtf8(row.told));
    }
}

// A followed job leaves the follow only once what became of it is told: its cancel, a
// printer out of reach for longer than the bound, or the follow's own limit.
TEST(PrintJobs, AJobTheProgramStopsFollowingIsTold)
{
    using namespace Qt::StringLiterals;
    using State = print::JobStatus::State;
    const QString document = u"Per Capita Receipt 202203150002"_s;
    // Builds the answer to one look, with no keywords and not started unless a row says otherwise.
    const auto status = [](State state, const QStringList &reasons = {}, bool started = false) {
        print::JobStatus out;
        out.state = state;
        out.reasons = reasons;
        out.started = started;
        return out;
    };
    const auto reachable = [](qint64) { return print::QueueState{}; };
    // A printer that is out of reach shows it by a message and by a keyword. The message is the
    // one repeated to the user.
    const auto notConnected = [](qint64) {
        print::QueueState out;
        out.message = u"The printer may not be connected."_s;
        out.reasons = {u"connecting-to-device"_s};
        return out;
    };
    const struct
    {
        const char *name;
        // Asked with the milliseconds since the row began, so a row can change its answer in the
        // course of the follow.
        std::function<print::JobStatus(qint64 ms)> job;
        std::function<print::QueueState(qint64 ms)> printer;
        QString told;
    } rows[] = {
        {"cancelled", [&](qint64) { return status(State::Canceled, {u"job-canceled-by-user"_s}, true); }, reachable,
         u"The document \"%1\" was cancelled at the print server on Counter after its printer had taken it: some or "
         "all of it may have come out. If it did not come out, print it again from Reprint Receipt."_s.arg(document)},
        {"its printer out of reach", [&](qint64) { return status(State::Processing, {}, true); }, notConnected,
         u"Whether the document \"%1\" printed on Counter is not known: its printer could not be reached for 1 "
         "second (The printer may not be connected). If it did not come out, print it again from Reprint Receipt."_s
             .arg(document)},
        {"waiting at the follow's limit", [&](qint64) { return status(State::Pending); }, reachable,
         u"Whether the document \"%1\" printed on Counter is not known: the program stopped following it after 3 "
         "seconds. If it did not come out, print it again from Reprint Receipt."_s.arg(document)},
        // Out of reach a moment, then printing longer than the bound, then printed.
        {"out of reach a moment",
         [&](qint64 ms) { return status(ms < 2500 ? State::Processing : State::Completed, {}, true); },
         [&](qint64 ms) { return ms < 300 ? notConnected(ms) : print::QueueState{}; }, u"Receipt Printed"_s},
    };
    QStringList told;
    print::setJobTeller([&](const print::SentJob &, const QString &text) { told << text; });
    // Three seconds for the whole follow and, below, one second for a printer out of reach. The
    // texts expected name both times, so the numbers belong together.
    print::setJobFollowTimes(3000, 20);
    print::setUnreachableJobLimit(1000);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        told.clear();
        // Started before the print system is set, because the functions in it read this clock.
        // They also refer to the row, so the job should leave the follow before the next row
        // begins.
        QElapsedTimer clock;
        clock.start();
        print::setQueueSystemForTesting(
            print::QueueSystem{{},
                               {},
                               [&](const QString &) { return row.printer(clock.elapsed()); },
                               [&](const QString &, int) { return row.job(clock.elapsed()); }});
        // Only asks for the follow, which begins once events are processed.
        print::followJobLater(
            {u"Counter"_s, 5, document, u"Print it again from Reprint Receipt."_s, u"Receipt Printed"_s});
        // Waits until the job shows up among those followed. Without this the next loop would end
        // at once, before the follow had begun.
        while (print::followedJobs() == 0 && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (print::followedJobs() > 0 && clock.elapsed() < 6000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(print::followedJobs(), 0);
        // One text and no more. In the last row the printer is out of reach for 0.3 seconds and
        // the job then prints until 2.5 seconds: neither passes its limit, so just the success is
        // told.
        EXPECT_EQ(told, QStringList{row.told});
    }
    print::setQueueSystemForTesting(print::QueueSystem{});
    print::setUnreachableJobLimit(3 * 60 * 1000);
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
    print::setJobTeller({});
}

// At close, each job not yet known printed is named with its printer and where to print it again.
TEST(PrintJobs, TheJobsStillFollowedAreNamedAtClose)
{
    using namespace Qt::StringLiterals;
    print::setJobFollowTimes(60000, 20);
    // A look that finds the job still printing each time, so neither job can leave the follow
    // before the text is asked for.
    print::setQueueSystemForTesting(print::QueueSystem{{}, {}, {}, [](const QString &, int) {
                                                           print::JobStatus out;
                                                           out.state = print::JobStatus::State::Processing;
                                                           return out;
                                                       }});
    // With no job followed there is nothing to name, and the text is empty.
    EXPECT_EQ(print::stillPrintingText(), QString());
    print::followJobLater({u"Counter"_s, 5, u"Real Estate Receipt 202203150001"_s,
                           u"Print it again from Reprint Receipt."_s, u"Receipt Printed"_s});
    // A document without words on how to print it again. The text then ends in a plain "print it
    // again".
    print::followJobLater({u"Laser"_s, 6, u"Second Notices"_s, {}, {}});
    // The jobs come in the order they were given, with an empty line between them. They are named
    // at once, with no event processed in between.
    EXPECT_EQ(print::stillPrintingText(),
              u"The document \"Real Estate Receipt 202203150001\" is still printing on Counter. If it does not come "
              "out, print it again from Reprint Receipt.\n\nThe document \"Second Notices\" is still printing on "
              "Laser. If it does not come out, print it again."_s);
    // Changing the print system also ends the follow of the jobs of the old one, as the empty text
    // after it shows.
    print::setQueueSystemForTesting(print::QueueSystem{});
    EXPECT_EQ(print::stillPrintingText(), QString());
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
}

// The preview is a widget whose size follows its scale, and a window around it needs to hear of
// every change.
TEST(PreviewPicture, GrowsAndClears)
{
    PreviewPicture picture;
    int resized = 0;
    QObject::connect(&picture, &PreviewPicture::resized, [&] { ++resized; });
    EXPECT_EQ(picture.size(), QSize(816, 1056)); // a letter page at 15 twips a pixel
    picture.setScaleWidth(15840 * 1.4);
    picture.setScaleHeight(3 * 12240);
    // 22176 twips are 1478.4 pixels and are rounded up, so the last part of a pixel is not cut
    // off. The height, 36720 / 15, is 2448 exactly.
    EXPECT_EQ(picture.size(), QSize(1479, 2448));
    // One signal for the width and one for the height, as they were set one after the other.
    EXPECT_EQ(resized, 2);

    picture.setCurrentY(500);
    picture.PrintLine(QStringLiteral("Date: 03/15/2022"));
    ASSERT_EQ(picture.commands().size(), 1);
    picture.Cls();
    EXPECT_TRUE(picture.commands().isEmpty());
    EXPECT_DOUBLE_EQ(picture.CurrentY(), 0);
    EXPECT_EQ(picture.ScaleHeight(), 3 * 12240); // clearing keeps the size
}

// Grabs the painted widget and measures its ink, which ties the recorded twips to real pixels at
// 15 twips each.
TEST(PreviewPicture, PaintsWhereTheTwipsSay)
{
    const struct
    {
        const char *name;
        const char16_t *font;
        const char16_t *text;
        // Zero means printed by Print at the current position. Any other angle is drawn by
        // PrintRotated.
        double angle;
    } rows[] = {
        {"text", u"Courier New", u"ABCDEF", 0},
        {"barcode", u"IDAutomationHC39M", u"*(40123*", 0},
        {"upside_down", u"Arial", u"NOTICE", 180},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PreviewPicture picture;
        picture.setScaleWidth(6000);
        picture.setScaleHeight(6000);
        picture.setFontName(QString::fromUtf16(row.font));
        picture.setFontSize(10);
        const QString text = QString::fromUtf16(row.text);
        // The measured width in pixels. For the barcode it is the width of the bars, without the
        // parenthesis.
        const double width = picture.TextWidth(text) / PreviewPicture::twipsPerPixel;
        // Drawn and measured in a function called on the spot, so the ink can be a constant
        // whichever way was taken.
        const QRect ink = [&] {
            if (row.angle == 0) {
                picture.setCurrentX(1500);
                picture.setCurrentY(1500);
                picture.Print(text);
            } else {
                picture.PrintRotated(3000, 3000, row.angle, text, picture.FontName(), 10);
            }
            return inkBounds(picture.grab().toImage());
        }();
        // An empty rectangle would make the comparisons below meaningless.
        ASSERT_FALSE(ink.isEmpty());
        if (row.angle == 0) {
            // 1500 twips at 15 to a pixel are 100 pixels. A little room is left for the white
            // space beside a letter.
            EXPECT_NEAR(ink.left(), 100, 2);
            // The right side of a QRect is its last pixel and lies inside it, so one is added to
            // get the end of the ink.
            EXPECT_NEAR(ink.right() + 1, 100 + width, 3);
            EXPECT_GE(ink.top(), 100);
        } else {
            // Half a turn about (200, 200) px: the text runs left of and above it.
            EXPECT_LE(ink.right(), 201);
            EXPECT_LE(ink.bottom(), 201);
            EXPECT_NEAR(ink.left(), 200 - width, 3);
        }
    }
}

// Commands are sorted by page so that a paint need not go through the whole document. The test
// checks which ones a band gives, and then that the pixels equal those of painting everything.
TEST(PreviewPicture, KeepsEachPagesCommandsForItsPaint)
{
    PreviewPicture picture;
    picture.setScaleWidth(3000);
    picture.setScaleHeight(3 * 2000);
    // Pages of 2000 twips in a picture of 6000, so there are three.
    picture.setPageHeight(2000);
    picture.setFontName(QStringLiteral("Courier New"));
    picture.setFontSize(10);
    for (int page = 0; page < 3; ++page) {
        picture.setCurrentX(100);
        picture.setCurrentY(page * 2000 + 300);
        picture.PrintLine(QStringLiteral("Page %1").arg(page + 1));    // 0, 2, 4
        // Straight below the text of its page. The numbers beside these calls are the places in
        // the list of commands, which the bands below are checked against.
        picture.Line(100, page * 2000 + 600, 2900, page * 2000 + 600); // 1, 3, 5
    }
    picture.setDrawWidth(10);
    picture.Box(50, 1900, 2950, 2100);                                                        // 6: over pages 1 and 2
    picture.PrintRotated(1500, 3990, 180, QStringLiteral("UP"), QStringLiteral("Arial"), 10); // 7: reaches up into 2
    picture.NewPage();                                                                        // draws nothing

    // Copies the places into a list so that they can be compared with the expected ones.
    const auto band = [&](double top, double bottom) {
        QList<qsizetype> out;
        for (qsizetype i : picture.commandsIn(top, bottom))
            out << i;
        return out;
    };
    // The box starts at 1900, below this band, and still comes along because it touches the first
    // page. A command too many costs a little time and changes no pixel.
    EXPECT_EQ(band(0, 1500), (QList<qsizetype>{0, 1, 6}));
    EXPECT_EQ(band(2000, 2200), (QList<qsizetype>{3, 6, 7}));       // the page's text lies below the band
    EXPECT_EQ(band(1500, 2500), (QList<qsizetype>{1, 2, 3, 6, 7})); // two pages, each command once, in order
    EXPECT_EQ(band(4000, 6000), (QList<qsizetype>{4, 5, 7}));
    EXPECT_TRUE(band(9000, 9999).isEmpty());

    // The same pixels as painting every command, whatever part is exposed.
    QImage everything(picture.size(), QImage::Format_RGB32);
    // Painted on white and with the same hints and scale as the widget is expected to use, since
    // the two are compared pixel by pixel.
    everything.fill(Qt::white);
    {
        QPainter p(&everything);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // From here on the painter takes twips, as the commands do.
        p.scale(1 / PreviewPicture::twipsPerPixel, 1 / PreviewPicture::twipsPerPixel);
        for (const DrawCommand &c : picture.commands())
            print::paintCommand(p, c);
    }
    const QImage grabbed = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed, everything);
    const QRect middle(0, 120, 200, 40); // pixels 1800 to 2400 twips down
    // Paints a narrow strip, so just part of the commands is fetched, and it must still equal the
    // same strip of the full picture.
    EXPECT_EQ(picture.grab(middle).toImage().convertToFormat(QImage::Format_RGB32), everything.copy(middle));

    // A new page height sorts the commands again; Cls forgets them.
    picture.setPageHeight(6000);
    EXPECT_EQ(band(2000, 2200), (QList<qsizetype>{1, 3, 5, 6, 7})); // one page: every line and box comes in
    // Both the commands and their sorting by page must go, or a paint would look for commands that
    // are no longer there.
    picture.Cls();
    EXPECT_TRUE(band(0, 6000).isEmpty());
}

namespace {

/// A surface at the preview's scale that keeps every call as it is made.
class KeptCalls : public DrawingSurface
{
public:
    // The unpacked calls in the order made, which serve as the truth that the preview's packed
    // pages are compared with.
    QList<DrawCommand> calls;
    double ScaleWidth() const override { return 12240; }
    double ScaleHeight() const override { return 15840; }
    // The same scale as the preview, so a difference between the two surfaces cannot come from the
    // resolution.
    double TwipsPerPixelX() const override { return PreviewPicture::twipsPerPixel; }
    double TwipsPerPixelY() const override { return PreviewPicture::twipsPerPixel; }

protected:
    void drawCommand(const DrawCommand &command) override { calls.append(command); }
};

/// A page of a listing as the reports draw it: 60 lines of five columns, a rule.
void drawListingPage(DrawingSurface &s, int page, double pageHeight)
{
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(8);
    s.setFontBold(true);
    // In the preview all pages lie in one tall picture, so page 2 starts at twice the height. A
    // printer has pages of its own and is given page 0 each time.
    s.setCurrentY(page * pageHeight + 300);
    for (int line = 0; line < 60; ++line) {
        // Counts the lines through the whole document, so the text differs from line to line and
        // from page to page. Pages that were all alike could be packed far better than real ones.
        const int n = page * 60 + line;
        const double y = s.CurrentY();
        s.setCurrentX(300);
        s.Print(QStringLiteral("%1-%2").arg(n % 97, 2, 10, QChar(u'0')).arg(n, 6, 10, QChar(u'0')));
        s.setCurrentX(1800);
        // The products and remainders spread the numbers widely but give the same ones on every
        // run.
        s.Print(QStringLiteral("OWNER %1 OF PARCEL %2").arg(n * 7919 % 100003).arg(n));
        s.setCurrentX(6000);
        s.Print(QStringLiteral("%1.%2").arg(n * 37 % 9973).arg(n % 100, 2, 10, QChar(u'0')));
        s.setCurrentX(8000);
        s.Print(QStringLiteral("%1.%2").arg(n * 53 % 8191).arg(n * 3 % 100, 2, 10, QChar(u'0')));
        s.setCurrentX(10000);
        s.Print(QStringLiteral("%1.%2").arg(n * 91 % 99991).arg(n * 7 % 100, 2, 10, QChar(u'0')));
        // The columns stay on one line, and the empty PrintLine then moves down by one line
        // height.
        s.setCurrentY(y);
        s.PrintLine();
    }
    // With this rule a page makes 60 x 5 + 1 = 301 calls.
    s.Line(300, s.CurrentY(), 11900, s.CurrentY());
}

} // namespace

TEST(PreviewPicture, HoldsItsPagesInATemporaryFileOrAFewKilobytesAPage)
{
    // 300 calls a page: kept as they were made, a page held some 70 KB; packed, some 3 KB.
    constexpr int Pages = 200;
    constexpr double PageHeight = 15840;
    KeptCalls warm; // the fonts' metrics, loaded once for the whole program
    // Drawn once and thrown away as a measure, so the loading of fonts does not count against the
    // first row.
    drawListingPage(warm, 0, PageHeight);
    QTemporaryDir writable;
    // A temporary folder that is a file: no file can be made in it.
    const QString notAFolder = writable.filePath(QStringLiteral("file"));
    // Makes an empty file and lets go of it at once. Its path then serves as a folder in which
    // nothing can be made.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    // Kept as it was, with a null value for not set, so the end of the test can tell an empty
    // setting from none.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const struct
    {
        QString folder;
        // The most heap that a page may take. It is larger for the row without a file, where the
        // packed pages themselves stay in memory.
        double bytesAPage;
    } rows[] = {
        {writable.path(), 1024}, // the packed pages in the file
        {notAFolder, 10 * 1024}, // no file: the packed pages in memory
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.folder.toStdString());
        // Set before the picture is made, as the picture looks for the temporary folder when it
        // needs one.
        qputenv("TMPDIR", row.folder.toUtf8());
        const long long before = test::heapInUse();
        PreviewPicture picture;
        picture.setPageHeight(PageHeight);
        for (int page = 0; page < Pages; ++page) {
            // The picture grows page by page as the listing is drawn, so growing is measured as
            // well.
            picture.setScaleHeight((page + 1) * PageHeight);
            drawListingPage(picture, page, PageHeight);
        }
        // Measured while the picture is alive and holds all its pages, then shared out among them.
        const double perPage = double(test::heapInUse() - before) / Pages;
        EXPECT_LT(perPage, row.bytesAPage) << perPage << " bytes a page";
        EXPECT_EQ(picture.commands().size(), Pages * 301);

        // Every page still paints what was drawn on it.
        for (const int page : {0, Pages / 2, Pages - 1}) {
            KeptCalls kept;
            drawListingPage(kept, page, PageHeight);
            const double top = page * PageHeight;
            QStringList shown;
            const QList<DrawCommand> all = picture.commands();
            // Ends one twip before the next page, which would otherwise bring its commands too.
            for (const qsizetype i : picture.commandsIn(top, top + PageHeight - 1))
                shown << all.at(i).text;
            QStringList drawn;
            for (const DrawCommand &c : kept.calls)
                drawn << c.text;
            // The same texts in the same order. The rule at the end of the page takes part with an
            // empty text.
            EXPECT_EQ(shown, drawn) << page;
        }
    }
    // Removed if it was not set before. Setting it to an empty value would be another state than
    // the one found.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

TEST_F(PrintersTest, APrintOnAQueueWithEdgesHoldsLittleOfItsPagesOnTheHeap)
{
    // The pages are placed once the whole document is drawn; kept as drawn, the calls of a
    // page took some 20 KB.
    constexpr int Pages = 200;
    // With edges the pages cannot be sent as they are drawn: how far they move depends on the ink
    // of the whole document. That is why they have to be held at all.
    FakeQueue queue{QMarginsF(360, 360, 360, 360), m_pdfDir.path(), {}, {}};
    print::setQueueSystemForTesting(queue.system());
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
    DrawingSurface &printer = print::currentPrinter();
    print::beginDocument(QStringLiteral("Listing"), PageOrientation::Portrait, Paper::Letter);
    drawListingPage(printer, 0, 15840); // the document started, the fonts' metrics loaded
    // Taken after a first page, so what is needed once for a document is not shared out among the
    // pages.
    const long long before = test::heapInUse();
    for (int page = 0; page < Pages; ++page) {
        printer.NewPage();
        drawListingPage(printer, 0, 15840);
    }
    // Read before the end of the document, while its pages are still held.
    const double perPage = double(test::heapInUse() - before) / Pages;
    EXPECT_LT(perPage, 1024) << perPage << " bytes a page";
    printer.EndDoc();
    ASSERT_EQ(queue.jobs.size(), 1);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// Pinned to one core a print has one painter, on two cores two: either way the pages
// drawn and not yet painted are a few runs, so the heap is as large after the whole
// document as after its first hundred pages (held to its end, a listing page's calls
// take some 100 KB). The least of a stretch of pages is taken: a moment's block of the
// PDF writer's own does not count.
TEST_F(PrintersTest, ALongDocumentHoldsFewPagesUnpaintedOnOneCoreOrTwo)
{
    constexpr int Pages = 500;
    constexpr int Early = 100;
    constexpr int Stretch = 50;
    // The cores the test may use. It is kept to be put back after each row, and the rows choose
    // from it, because a fixed number might name a core that is not allowed.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    for (const int cores : {1, 2}) {
        SCOPED_TRACE(cores);
        // A machine with too few cores passes over the row with a note and does not fail it.
        if (int(cpus.size()) < cores) {
            std::cout << "[  SKIPPED ] " << cores << " cores: the test may run on " << cpus.size() << std::endl;
            continue;
        }
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int i = 0; i < cores; ++i)
            CPU_SET(cpus[size_t(i)], &pinned);
        // Done before the document begins: threads started later take over the cores of the one
        // that starts them, and the number of painters follows the cores.
        ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0);
        // Makes sure that Qt sees the pinning, or the row would test the same number of painters
        // as the other.
        EXPECT_EQ(QThread::idealThreadCount(), cores);
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("PDF File")));
        DrawingSurface &printer = print::currentPrinter();
        print::beginDocument(QStringLiteral("Listing"), PageOrientation::Portrait, Paper::Letter);
        drawListingPage(printer, 0, 15840); // the document started, the fonts' metrics loaded
        const long long start = test::heapInUse();
        // Both start at the largest value, so the first page measured replaces it.
        long long early = std::numeric_limits<long long>::max(), late = early;
        for (int page = 1; page < Pages; ++page) {
            printer.NewPage();
            drawListingPage(printer, 0, 15840);
            const long long now = test::heapInUse() - start;
            // The lowest of pages 51 to 100, and below of pages 450 to 499. Both stretches are 50
            // pages long, so they are equally likely to miss a passing peak.
            if (page > Early - Stretch && page <= Early)
                early = std::min(early, now);
            if (page >= Pages - Stretch)
                late = std::min(late, now);
        }
        printer.EndDoc();
        // Given back before the checks, so that what follows runs on all its cores again.
        ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
        // Allows 4 MiB of growth between the stretches. Held to the end, the 400 pages between
        // them would take some 40 MB at 100 KB each.
        EXPECT_LT(late - early, 4 << 20) << early << " bytes more after " << Early << " pages, " << late << " after "
                                         << Pages;
        EXPECT_EQ(pdfFiles().size(), 1);
        // The next row expects to find one file as well.
        for (const QString &name : pdfFiles())
            QFile::remove(QDir(m_pdfDir.path()).filePath(name));
    }
}

// A print to a queue removes what prints killed half-way left in the temporary folder
// (their jobs' parts and held pages, which no living print holds), and passes by the
// files of a print still going and every other file.
TEST_F(PrintersTest, APrintToAQueueRemovesWhatAKilledPrintLeftInTheTemporaryFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    setEnv("TMPDIR", tmp.path().toUtf8());
    // Checks that Qt takes the new folder, or the test would go on to make and remove files in the
    // real one.
    ASSERT_EQ(QDir::tempPath(), QDir(tmp.path()).canonicalPath());
    const QDir folder(QDir::tempPath());
    const struct
    {
        const char *name;
        // Without edges the pages are painted as they come, with edges they are held first. The
        // two ways leave different temporaries, and both must sweep the folder.
        QMarginsF edges;
    } cases[] = {
        {"paintedAsDrawn", QMarginsF()},
        {"heldForTheEdges", QMarginsF(360, 360, 360, 360)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Names as a print makes them: a fixed beginning, six characters and, for a job, the
        // ending.
        const QStringList killed{QStringLiteral("print-job-Ab12Cd.pdf"), QStringLiteral("print-hold-Ef34Gh")};
        // Near misses: the wrong number of characters, another ending, and one ending too many. A
        // sweep that looked at the beginning alone would take them too.
        const QStringList others{QStringLiteral("print-job-notes.pdf"), QStringLiteral("print-job-Ab12Cd.txt"),
                                 QStringLiteral("print-hold-Ef34Gh.keep")};
        for (const QString &name : killed + others) {
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 cut short");
        }
        // Stands for a print still going: its name fits the pattern, but a living process holds
        // the file.
        core::OwnTemporary going;
        ASSERT_EQ(
            going.create(folder.path(), QStringLiteral("print-job-"), QStringLiteral(".pdf"), core::Access::UserAlone),
            QString());
        FakeQueue queue{c.edges, m_pdfDir.path(), {}, {}};
        print::setQueueSystemForTesting(queue.system());
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
        DrawingSurface &printer = print::currentPrinter();
        print::beginDocument(QStringLiteral("Listing"), PageOrientation::Portrait, Paper::Letter);
        drawListingPage(printer, 0, 15840);
        printer.EndDoc();
        print::setQueueSystemForTesting(print::QueueSystem{});
        EXPECT_EQ(queue.jobs.size(), 1);
        QStringList left = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList expected = others;
        // The held file must have stayed, though its name is like that of the killed ones.
        expected << QFileInfo(going.path()).fileName();
        left.sort();
        // Both lists are sorted, since the order in which a folder lists its files is not what is
        // tested.
        expected.sort();
        EXPECT_EQ(left.join(u'|').toStdString(), expected.join(u'|').toStdString());
        for (const QString &name : others)
            QFile::remove(folder.filePath(name));
    }
}

TEST(PreviewPicture, GivesBackEveryCallAsMade)
{
    // Each kind of call with its fields away from their defaults, over three pages.
    const auto draw = [](DrawingSurface &s) {
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::red);
        s.setFontName(QStringLiteral("Courier New"));
        s.setFontSize(9);
        s.setFontItalic(true);
        s.setCurrentX(100.25);
        s.setCurrentY(200.5);
        // Letters outside the plain range and a character made of two units, which a packing by
        // single bytes would lose.
        s.PrintLine(QStringLiteral("\u00DCbertrag \u2013 ") + QChar(0xD83D) + QChar(0xDE00)); // a pair of surrogates
        s.setFontTransparent(false);
        // The colour and the opaque background hold for the texts below, so these fields are also
        // away from their defaults.
        s.setForeColor(QColor(10, 20, 30));
        s.Print(QStringLiteral("grey"));
        s.Print(QString()); // nothing drawn
        s.Print(QStringLiteral("grey"));
        s.setDrawWidth(3);
        s.Line(0, 15000, 12000, 17000); // over two pages
        s.Box(5, 16000, 500, 16500);
        s.FilledBox(10, 20, 30, 40, QColor(200, 100, 0, 128));
        s.PrintRotated(4000, 33000, 90, QStringLiteral("UP"), QStringLiteral("Arial"), 12);
        // The same picture twice and then an empty one: pictures that are shared or missing must
        // come back each at its own place.
        s.PaintPicture(logo, 1000, 33100, 800, 400);
        s.PaintPicture(logo, 2000, 33100, 800, 400);
        s.PaintPicture(QImage(), 3000, 33100, 800, 400);
        s.NewPage();
        s.setFontUnderline(true);
        s.setFontStrikethru(true);
        s.setFontBold(true);
        // Goes back to the first page after drawing on the third, so the order of the calls is not
        // the order of the pages.
        s.setCurrentY(100);
        s.PrintLine(QStringLiteral("back on page one"));
        s.PrintLine(QStringLiteral("back on page one"));
    };
    PreviewPicture picture;
    picture.setPageHeight(15840);
    picture.setScaleHeight(3 * 15840);
    KeptCalls kept;
    draw(picture);
    draw(kept);

    const QList<DrawCommand> got = picture.commands();
    // The lists must be equally long before they are walked with one index.
    ASSERT_EQ(got.size(), kept.calls.size());
    // Compared field by field and without tolerance: packing may not round a position or drop a
    // setting that seems unused for the kind of call.
    for (qsizetype i = 0; i < got.size(); ++i) {
        const DrawCommand &a = got.at(i), &b = kept.calls.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.x1, b.x1);
        EXPECT_EQ(a.y1, b.y1);
        EXPECT_EQ(a.x2, b.x2);
        EXPECT_EQ(a.y2, b.y2);
        EXPECT_EQ(a.text, b.text);
        EXPECT_TRUE(a.font == b.font);
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.transparent, b.transparent);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.drawWidth, b.drawWidth);
        EXPECT_EQ(a.penTwips, b.penTwips);
        EXPECT_EQ(a.picture, b.picture);
        EXPECT_EQ(a.page, b.page);
    }
    // The line over two pages comes with each page's paint.
    const QList<qsizetype> second = picture.commandsIn(15840, 2 * 15840 - 1);
    // Command 3 is the line: the three texts before it are 0 to 2, as the empty Print makes no
    // command. It runs from 15000 to 17000 and so crosses the end of the first page at 15840.
    EXPECT_TRUE(second.contains(3));
    EXPECT_TRUE(picture.commandsIn(0, 15839).contains(3));
    EXPECT_FALSE(picture.commandsIn(0, 15839).contains(4)); // the box lies on the second page
    picture.Cls();
    EXPECT_TRUE(picture.commands().isEmpty());
}

} // namespace

TEST(PrintQueues, APoolHasNoPaperOnlyWhenEveryMemberHasNone)
{
    // A pool hands its job to a member that can print it: its own no-paper keywords do
    // not count, its members' do once none of them has paper.
    const QString empty = QStringLiteral("media-empty-warning"), needed = QStringLiteral("media-needed-warning"),
                  thrown = QStringLiteral("media-empty-report"), toner = QStringLiteral("toner-low-report");
    const struct
    {
        const char *name;
        QStringList pool, first, second;
        bool outOfPaper;
        // The no-paper keywords of the members in their order, then the pool's own that are not
        // about paper. A pool that can still print shows none of its members' keywords, as the
        // second row has it.
        QStringList reasons;
    } rows[] = {
        {"every member with paper", {}, {}, {}, false, {}},
        {"one member without paper", {}, {empty, needed}, {toner}, false, {}},
        {"the pool's own keywords alone", {empty, toner}, {}, {}, false, {toner}},
        {"no member with paper", {toner}, {empty, needed}, {thrown}, true, {empty, needed, thrown, toner}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        print::setQueueSystemForTesting(
            print::QueueSystem{{},
                               {},
                               [&](const QString &queue) {
                                   print::QueueState state;
                                   // The pool names its members, and each of them is then asked
                                   // under its own name.
                                   if (queue == u"Pool") {
                                       state.pool = true;
                                       state.members = {QStringLiteral("First"), QStringLiteral("Second")};
                                       state.reasons = row.pool;
                                   } else {
                                       state.reasons = queue == u"First" ? row.first : row.second;
                                   }
                                   return state;
                               },
                               {}});
        // Asks for the pool alone. Looking at the members and joining their states is done behind
        // this call.
        const print::QueueState state = print::queueState(QStringLiteral("Pool"));
        EXPECT_EQ(state.outOfPaper(), row.outOfPaper);
        EXPECT_EQ(state.reasons, row.reasons);
        EXPECT_FALSE(state.stopped);
    }
    print::setQueueSystemForTesting(print::QueueSystem{});
}

namespace {

/// A print server that takes the connection and never answers: each call of the
/// stand-in print system blocks until the test lets it go (two seconds at most).
struct SilentServer
{
    // What the test and the blocked calls share. The mutex guards the flag and the count, as the
    // calls may come from another thread than the one that reads them.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        int calls = 0;
    };
    // Shared with every function handed out. A caller gives up long before a blocked call returns,
    // so that call may outlive the server object and must still find its gate.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    // Lets blocked calls go on at once, so none of them waits out its two seconds during the next
    // test.
    ~SilentServer() { answer(); }
    /// From now on every call answers at once.
    void answer()
    {
        const std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
        // Wakes all waiting calls, since more than one may be blocked.
        gate->opened.notify_all();
    }
    int calls() const
    {
        const std::lock_guard<std::mutex> lock(gate->mutex);
        return gate->calls;
    }
    static void hold(const std::shared_ptr<Gate> &gate)
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        // Counted before the wait, so a call that never got its answer is counted too.
        ++gate->calls;
        // The condition covers a gate that was opened before the call came and a wake-up without a
        // cause. The wait lets go of the mutex meanwhile, so answer() can take it.
        gate->opened.wait_for(lock, std::chrono::seconds(2), [&] { return gate->open; });
    }
    /// Every call blocks; a job it takes is number 7, which has completed.
    print::QueueSystem system() const
    {
        // The functions take this copy and not the object itself, which may be gone by the time
        // they run.
        const std::shared_ptr<Gate> g = gate;
        return {[g](const QString &, Paper) {
                    hold(g);
                    return std::optional<QMarginsF>(QMarginsF());
                },
                [g](const print::QueueJob &) {
                    hold(g);
                    return 7;
                },
                [g](const QString &) {
                    hold(g);
                    return print::QueueState();
                },
                [g](const QString &, int) {
                    hold(g);
                    return print::JobStatus();
                }};
    }
};

/// Ticks on the window's thread: the longest time it went without taking an event.
struct EventGaps
{
    QTimer timer;
    // Restarted at every tick, so it shows the time since the last one.
    QElapsedTimer since;
    qint64 longest = 0;
    EventGaps()
    {
        timer.setInterval(5);
        // The timer fires every 5 milliseconds if events are taken. A blocked thread gets its tick
        // late, and the gap is then as long as the block.
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, since.restart()); });
        since.start();
        timer.start();
    }
    /// Takes the window's events for ms.
    void pump(int ms)
    {
        // Takes events until the time is up, a few milliseconds at a go.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The gap still open. A thread blocked until now has had no tick to record it, so readers take
    // the larger of this and longest.
    qint64 sinceLast() const { return since.elapsed(); }
};

// The 0.3 seconds come from the limit of 300 milliseconds that the tests below set. The two must
// be changed together.
const QString NoAnswer =
    QStringLiteral("The print server on this computer does not answer: it gave no answer within 0.3 seconds. Nothing "
                   "was sent to Office Laser. Try again in a moment, or choose another printer in Select Printer.");

} // namespace

// Asks the four kinds of question directly and checks for each that it gives up at the limit, with
// one and the same message, while the window's events go on being taken.
TEST_F(PrintersTest, EveryCallToAPrintServerThatDoesNotAnswerEndsAtItsLimitAndHoldsNotTheWindow)
{
    const QString queue = QStringLiteral("Office Laser");
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // One row for each function of the print system, so none is left without a limit.
    const struct
    {
        const char *call;
        std::function<void()> ask;
    } rows[] = {
        {"its state", [&] { print::queueState(queue); }},
        {"its printable area", [&] { print::printableArea(queue, Paper::Letter, PageOrientation::Portrait); }},
        {"a job", [&] { print::lookAtJob(queue, 7); }},
        {"a submission",
         [&] {
             print::submitToQueue(queue, file.fileName(), QStringLiteral("Receipt"), Paper::Letter,
                                  PageOrientation::Portrait, 1);
         }},
    };
    print::setServerAnswerLimit(300);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.call);
        // A new server for each row with its gate closed. The old one opens its gate as it goes.
        SilentServer server;
        print::setQueueSystemForTesting(server.system());
        EventGaps gaps;
        // Lets the ticks begin, so a block right at the start of the call is noticed as well.
        gaps.pump(20);
        QElapsedTimer clock;
        clock.start();
        QString said;
        try {
            row.ask();
        } catch (const print::PrintError &e) {
            said = QString::fromUtf8(e.what());
        }
        const qint64 took = clock.elapsed();
        // Adds the gap at the end of the call, which no tick has measured yet.
        gaps.longest = std::max(gaps.longest, gaps.sinceLast());
        EXPECT_EQ(said.toStdString(), NoAnswer.toStdString());
        // Not before the limit, as a slow server must get its time, and well before the two
        // seconds after which the blocked call would return by itself.
        EXPECT_GE(took, 300);
        EXPECT_LT(took, 1000);
        EXPECT_LT(gaps.longest, 150) << "the window's thread went without an event";
        EXPECT_GE(server.calls(), 1);
    }
    // Back to the limit that the other tests here also put back.
    print::setServerAnswerLimit(5000);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

TEST_F(PrintersTest, APrintToAServerThatDoesNotAnswerWaitsUnderTheJobWaiterSendsNothingAndSaysSo)
{
    print::setServerAnswerLimit(300);
    SilentServer server;
    print::setQueueSystemForTesting(server.system());
    int waits = 0;
    // The waiter is given the wait as a function and must run it, or the print would not go on. A
    // program can show a message around it.
    print::setJobWaiter([&](const std::function<void()> &wait) {
        ++waits;
        wait();
    });
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
    EventGaps gaps;
    QElapsedTimer clock;
    clock.start();
    const QString said = printLines(QStringLiteral("Receipt"), QStringLiteral("Receipt"));
    const qint64 took = clock.elapsed();
    gaps.longest = std::max(gaps.longest, gaps.sinceLast());
    // Opened before the checks, so the call still blocked can end while the test goes on.
    server.answer();
    EXPECT_EQ(said.toStdString(), NoAnswer.toStdString());
    EXPECT_EQ(waits, 1) << "the print waits under the job waiter";
    EXPECT_LT(took, 1000);
    // The first question without an answer ends the print. Asking on would make the user wait out
    // the limit once for each further question.
    EXPECT_EQ(server.calls(), 1) << "nothing asked past the call that got no answer, nothing submitted";
    print::setJobWaiter({});
    print::setServerAnswerLimit(5000);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

TEST_F(PrintersTest, APrintWithNoPrintServerRunningSaysTheServerDoesNotAnswer)
{
    // The machine's own print system, its server gone: no socket where it listens.
    setEnv("CUPS_SERVER", QDir(m_pdfDir.path()).filePath(QStringLiteral("gone.sock")).toUtf8());
    // No value means the machine's own print system, unlike the empty one that is set at the end
    // of the test.
    print::setQueueSystemForTesting(std::nullopt);
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office Laser")));
    const QString said = printLines(QStringLiteral("Certification"), QStringLiteral("Letter"));
    // Another reason than in the tests above: the connection itself fails, so no waiting time is
    // named.
    EXPECT_EQ(said.toStdString(), "The print server on this computer does not answer: it takes no connections. "
                                  "Nothing was sent to Office Laser. Try again in a moment, or choose another "
                                  "printer in Select Printer.");
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// A look without an answer says nothing about the job, so it must be neither dropped nor told as
// failed. It is asked again until the server speaks.
TEST_F(PrintersTest, AFollowedJobsLookThatGetsNoAnswerHoldsNotTheWindowAndIsTriedAgain)
{
    print::setServerAnswerLimit(300);
    print::setJobFollowTimes(60000, 20);
    SilentServer server;
    print::setQueueSystemForTesting(server.system());
    QStringList told;
    print::setJobTeller([&](const print::SentJob &, const QString &text) { told << text; });
    print::followJobLater(
        {QStringLiteral("Office Laser"), 7, QStringLiteral("Receipt"), {}, QStringLiteral("Printed")});
    EventGaps gaps;
    // Long enough for several looks: each one gives up after 300 milliseconds.
    gaps.pump(1500);
    const qint64 silent = std::max(gaps.longest, gaps.sinceLast());
    // Read before the gate opens, so these are looks that got no answer.
    const int looks = server.calls();
    server.answer();
    QElapsedTimer clock;
    clock.start();
    // The next look is answered at once and finds the job completed. Telling it needs events,
    // which are taken for at most five seconds.
    while (told.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_LT(silent, 150) << "the window's thread went without an event";
    EXPECT_GE(looks, 2) << "a look that got no answer is tried again";
    EXPECT_EQ(told, QStringList{QStringLiteral("Printed")});
    // Once it is told, the job is no longer followed and no further look is made for it.
    EXPECT_EQ(print::followedJobs(), 0);
    print::setJobTeller({});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
    print::setServerAnswerLimit(5000);
    print::setQueueSystemForTesting(print::QueueSystem{});
}
