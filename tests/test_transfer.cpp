// Sending distribution files: the transfer windows' checks, the mail through the
// tests' SMTP sink and the copy to the desktop, for both twins.

#include "dialogs.h"
#include "form.h"
#include "mail.h"
#include "frmPCTransferDistributionDesktop.h"
#include "frmPCTransferDistributionEMail.h"
#include "frmRETransferDistributionDesktop.h"
#include "frmMessage.h"
#include "frmRETransferDistributionEMail.h"
#include "programtest.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "smtpsink.h"
#include "testdb.h"
#include "testfiles.h"
#include "transfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>

namespace {

using data::BillKind;
using data::TaxingBody;

// The counterpart for plain literals: they are read as UTF-8 up to the terminating zero.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

using test::bytesOf;
using test::writeFile;

/// District 07, ward 2, tax year 2024; distributions 1 to 3 of every body and kind;
/// the files the runs wrote for number 3 (and the county's 5); the sink as the server.
struct TransferTest : test::ProgramTest
{
    // Declared first and so destroyed last: the settings, the data files and the desktop of these
    // tests lie inside it.
    QTemporaryDir folder;
    // Optional, so that the database and the mail server are created in SetUp, after the base
    // class has done its part.
    std::optional<test::TestDatabase> t;
    std::optional<test::SmtpSink> sink;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // The environment is completed before openProgram, so the program starts with the
        // temporary folders and the local server.
        setEnv("TAXCOLLECTOR_SETTINGS", folder.filePath(s("settings.ini")).toUtf8());
        setEnv("TAXCOLLECTOR_DATAFOLDER", folder.filePath(s("data")).toUtf8());
        // The sink must exist before its port can be passed on below.
        sink.emplace();
        setEnv("TAXCOLLECTOR_SMTPHOST", "127.0.0.1");
        setEnv("TAXCOLLECTOR_SMTPPORT", QByteArray::number(sink->port()));
        setEnv("TAXCOLLECTOR_SMTPSECURITY", "None");
        setEnv("TAXCOLLECTOR_SMTPSENDER", "collector@township.example");
        setEnv("TAXCOLLECTOR_DISTRIBUTIONMAILBOX", "distributions@brelwick.example");
        // Login values from the machine running the tests must not reach the program.
        unsetEnv("TAXCOLLECTOR_SMTPUSER");
        unsetEnv("TAXCOLLECTOR_SMTPPASSWORD");

        t.emplace();
        for (const char *district : {"00", "07"})
            t->insert(s("Millfile"), {{"District", s(district)},
                                      {"Ward", s(district == std::string("00") ? "0" : "2")},
                                      {"TaxYear", s("2024")}});
        t->insert(s("tbl_District"), {{"District", s("07")}, {"Ward", s("2")}});
        t->insert(s("tbl_Twpboro"),
                  {{"District", s("07")}, {"Ward", s("2")}, {"Twpboro", s("Test Township")}, {"BTFlag", s("T")}});
        // 2 kinds × 3 bodies × 3 numbers = 18 rows. The highest number is 3, which is why the
        // windows open with 03.
        for (const char *type : {"RE", "PC"})
            for (const char *cts : {"C", "T", "S"})
                for (int n = 1; n <= 3; ++n)
                    t->insert(
                        s("tbl_DisbDates"),
                        {{"Disbnum", n}, {"DisbDate", QDate(2024, 3, n)}, {"CTS", s(cts)}, {"DisbType", s(type)}});
        for (const char *type : {"RE", "PC"}) {
            // Names are put together from kind, district, body, tax year and two-digit number, for
            // example RE07County202403.txt.
            for (const char *word : {"County", "TwpBoroCity", "School"})
                writeFile(distributionFile(s(type) + s("07") + s(word) + s("202403.txt")), contentOf(type, word, 3));
            // Number 5 exists only as a file, with no row in tbl_DisbDates. A typed 5 can
            // therefore pass only if the check goes by the file.
            writeFile(distributionFile(s(type) + s("07County202405.txt")), contentOf(type, "County", 5));
        }
        openProgram(*t, s("2024"));
    }
    void TearDown() override
    {
        // An answer left in the queue means that a dialog the test expected did not appear.
        EXPECT_EQ(dialogs.pending(), 0);
        ProgramTest::TearDown();
        // The server goes last, after the base class has finished its own teardown.
        sink.reset();
    }

    QString distributionFile(const QString &name) const { return folder.filePath(s("data/Distributions/") + name); }
    // The content names kind, body and number, as in "07","2","RECounty","3", so comparing bytes
    // exposes a file sent or copied in place of another.
    static QByteArray contentOf(const char *type, const char *word, int number)
    {
        return QByteArray("\"07\",\"2\",\"") + type + word + "\",\"" + QByteArray::number(number) + "\"\r\n";
    }
    // Returned as the common base class, so the same test body can drive either kind's window.
    static TransferDistributionForm &mailForm(BillKind kind)
    {
        if (kind == BillKind::RealEstate)
            return instance<frmRETransferDistributionEMail>();
        return instance<frmPCTransferDistributionEMail>();
    }
    static TransferDistributionForm &desktopForm(BillKind kind)
    {
        if (kind == BillKind::RealEstate)
            return instance<frmRETransferDistributionDesktop>();
        return instance<frmPCTransferDistributionDesktop>();
    }
    // Sets all three boxes on each call, so a body passed as false is unticked whatever its state
    // was before.
    static void tick(TransferDistributionForm &f, bool county, bool township, bool school)
    {
        f.chkCounty->setValue(county ? 1 : 0);
        f.chkTownship->setValue(township ? 1 : 0);
        f.chkSchool->setValue(school ? 1 : 0);
    }
    /// Points the user's desktop folder at path.
    void setDesktop(const QString &path)
    {
        // On Linux the desktop's place is looked up in user-dirs.dirs under XDG_CONFIG_HOME, so
        // both are redirected into the test folder. The desktop folder itself is not created here.
        const QString config = folder.filePath(s("config"));
        writeFile(config + s("/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + path.toUtf8() + "\"\n");
        setEnv("XDG_CONFIG_HOME", config.toUtf8());
    }
};

struct TransferKindTest : TransferTest, ::testing::WithParamInterface<BillKind>
{
    BillKind kind() const { return GetParam(); }
    // File names use RE and PC, while subjects and messages use R/E and P/C; a slash could not
    // stand in a file name.
    QString prefix() const { return s(kind() == BillKind::RealEstate ? "RE" : "PC"); }
    QString word() const { return s(kind() == BillKind::RealEstate ? "R/E" : "P/C"); }
};

TEST_P(TransferKindTest, EachTickedBodysFileGoesInAMailOfItsOwnInOrder)
{
    TransferDistributionForm &f = mailForm(kind());
    f.Show();
    EXPECT_EQ(f.Caption(), s("Transfer Distribution File - EMail"));
    // The boxes open with the latest number in two digits, and the check boxes open unticked.
    EXPECT_EQ(f.txtCDisbNum->Text(), s("03"));
    EXPECT_EQ(f.txtTDisbNum->Text(), s("03"));
    EXPECT_EQ(f.txtSDisbNum->Text(), s("03"));
    EXPECT_EQ(f.chkCounty->Value(), 0);
    tick(f, true, true, true);
    // One answer for each of the three messages; a missing or surplus message would show in the
    // counts or in TearDown.
    dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();

    // The municipality is Twp/Boro/City in texts but TwpBoroCity in file names, so two lists with
    // the same order are needed.
    const QStringList bodies{s("County"), s("Twp/Boro/City"), s("School")};
    const QStringList words{s("County"), s("TwpBoroCity"), s("School")};
    // The messages are compared by position, which fixes the order county, municipality, school.
    const QList<test::SmtpSink::Message> got = sink->accepted();
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Subject and body carry the same line; the body is trimmed first, so blanks and line ends
        // around it do not matter.
        const QString line = bodies[i] + u' ' + word() + s(" Distribution # 03 - District 07-2");
        EXPECT_EQ(got[i].to, QStringList{s("distributions@brelwick.example")});
        EXPECT_EQ(got[i].subject(), line);
        EXPECT_EQ(got[i].text().trimmed(), line);
        const QString name = prefix() + s("07") + words[i] + s("202403.txt");
        ASSERT_EQ(got[i].attachments().size(), 1);
        EXPECT_EQ(got[i].attachments()[0].name, name);
        EXPECT_EQ(got[i].attachments()[0].bytes, bytesOf(distributionFile(name)));
    }
    ASSERT_EQ(dialogs.shown().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.shown()[i].text, bodies[i] + u' ' + word() + s(" Distribution # 03 has been E-Mailed"));
        EXPECT_EQ(dialogs.shown()[i].title, s("Transfer Distribution By EMail"));
        EXPECT_EQ(dialogs.shown()[i].style, mb::OKOnly);
    }
    // The window closes only after the whole transfer has succeeded; the failure tests below
    // expect it to stay open.
    EXPECT_FALSE(f.isLoaded());
}

TEST_P(TransferKindTest, ATypedFiveIsNumberFiveInTheNameTheSubjectAndTheMessage)
{
    TransferDistributionForm &f = mailForm(kind());
    f.Show();
    tick(f, true, false, false);
    // A single digit, though the file is named with 05: the number must be padded before it is
    // used in the name, the subject and the message.
    f.txtCDisbNum->setText(s("5"));
    dialogs.answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();
    const QList<test::SmtpSink::Message> got = sink->accepted();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].subject(), s("County ") + word() + s(" Distribution # 05 - District 07-2"));
    ASSERT_EQ(got[0].attachments().size(), 1);
    EXPECT_EQ(got[0].attachments()[0].name, prefix() + s("07County202405.txt"));
    ASSERT_EQ(dialogs.texts(), QStringList{s("County ") + word() + s(" Distribution # 05 has been E-Mailed")});
}

TEST_P(TransferKindTest, AMissingFileStopsEveryMailAndAnUntickedBoxIsNotLookedAt)
{
    TransferDistributionForm &f = mailForm(kind());
    f.Show();
    tick(f, true, false, true);
    f.txtCDisbNum->setText(s("3"));
    f.txtTDisbNum->setText(s("ab")); // not ticked: never examined
    // Number 5 was written for the county alone, so the school's file is the missing one.
    f.txtSDisbNum->setText(s("5"));
    dialogs.answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("School Distribution File #05 has not yet been created."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Enter Distribution Number"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
    // The county's file is there and would come first, yet nothing was sent: the files of the
    // ticked bodies are looked up before the first mail goes out.
    EXPECT_TRUE(sink->messages().isEmpty());
    EXPECT_TRUE(f.isLoaded());
    // The county's 3 passed and was rewritten as 03, while the failing school box is emptied and
    // gets the focus, ready for a new number.
    EXPECT_EQ(f.txtCDisbNum->Text(), s("03"));
    EXPECT_EQ(f.txtTDisbNum->Text(), s("ab"));
    EXPECT_EQ(f.txtSDisbNum->Text(), QString());
    EXPECT_EQ(f.focusWidget(), f.txtSDisbNum);
    // The ticks survive the refusal, so the user only has to correct the number.
    EXPECT_EQ(f.chkCounty->Value(), 1);
    EXPECT_EQ(f.chkSchool->Value(), 1);
}

TEST_P(TransferKindTest, TheSecondMailRefusedReportsTheFirstAndTheServersText)
{
    // Only the second message, the municipality's, is refused; the county's goes through before
    // it.
    sink->refuse(2, s("554 5.7.1 Relay access denied for this sender"));
    TransferDistributionForm &f = mailForm(kind());
    f.Show();
    tick(f, true, true, true);
    // One answer is enough, because the success of the first mail is reported inside the failure
    // box and not in a box of its own.
    dialogs.answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();

    EXPECT_EQ(sink->accepted().size(), 1);
    // One box: the failure, with the file that went before it.
    ASSERT_EQ(dialogs.shown().size(), 1);
    const QString error = dialogs.shown()[0].text;
    EXPECT_TRUE(error.startsWith(s("Error Sending Email - Please make sure that you have already created the "
                                   "distribution file and have entered the correct distribution number.")));
    EXPECT_TRUE(error.contains(s("554 5.7.1 Relay access denied for this sender"))) << error.toStdString();
    EXPECT_TRUE(error.contains(s("County ") + word() + s(" Distribution # 03 has been E-Mailed")))
        << error.toStdString();
    // The refused body must not be listed among those sent.
    EXPECT_FALSE(error.contains(s("Twp/Boro/City ") + word() + s(" Distribution # 03 has been E-Mailed")));
    EXPECT_EQ(dialogs.shown()[0].title, s("Transfer Distribution By EMail"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    EXPECT_TRUE(f.isLoaded());
    // The values add up to 3 only if each of the three boxes is still ticked.
    EXPECT_EQ(f.chkCounty->Value() + f.chkTownship->Value() + f.chkSchool->Value(), 3);
}

TEST_P(TransferKindTest, TheDesktopCopyReplacesAFileOfThatNameInAFolderMadeWhenMissing)
{
    const QString desktop = folder.filePath(s("home/Desktop"));
    setDesktop(desktop);
    // Neither Desktop nor its parent exists yet, so the copy has to create both.
    ASSERT_FALSE(QFileInfo::exists(desktop));
    {
        // The block ends the use of this reference: the transfer unloads the window, and the
        // second half asks for a new instance.
        TransferDistributionForm &f = desktopForm(kind());
        f.Show();
        EXPECT_EQ(f.Caption(), s("Transfer Distribution File - Desktop"));
        EXPECT_EQ(f.cmdTransfer->Caption(), s("&Copy To Desktop"));
        tick(f, true, false, false);
        dialogs.answer(mb::OK);
        f.cmdTransfer->pressFromKeyboard();
        EXPECT_FALSE(f.isLoaded());
    }
    const QString name = prefix() + s("07County202403.txt");
    EXPECT_EQ(bytesOf(desktop + u'/' + name), bytesOf(distributionFile(name)));

    // The old content is longer than the 25 bytes that replace it, so a copy that overwrote
    // without shortening the file would leave a tail behind.
    writeFile(desktop + u'/' + name, "an older copy, longer than the file it stands for\r\n");
    TransferDistributionForm &f = desktopForm(kind());
    f.Show();
    tick(f, true, false, true);
    dialogs.answer(mb::OK).answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();
    EXPECT_EQ(bytesOf(desktop + u'/' + name), bytesOf(distributionFile(name)));
    const QString school = prefix() + s("07School202403.txt");
    EXPECT_EQ(bytesOf(desktop + u'/' + school), bytesOf(distributionFile(school)));
    // The two windows word their success message differently, and the test holds each to its own
    // text.
    const QString end =
        kind() == BillKind::RealEstate ? s(" has been copied to your desktop.") : s(" has been copied.");
    const QStringList expected{s("County ") + word() + s(" Distribution # 03") + end,
                               s("School ") + word() + s(" Distribution # 03") + end};
    // The first text belongs to the copy made in the block above.
    EXPECT_EQ(dialogs.texts().mid(1), expected);
    EXPECT_EQ(dialogs.shown().last().title, s("Transfer Distribution To Desktop"));
    EXPECT_FALSE(f.isLoaded());
}

TEST_P(TransferKindTest, ADesktopThatCannotBeWrittenIsReportedAndNothingIsCalledDone)
{
    // A plain file where the desktop's parent folder should be: even root cannot write there.
    writeFile(folder.filePath(s("home")), "not a folder");
    // home is a file, so no folder can be created beneath it, whatever the rights of the user
    // running the test.
    setDesktop(folder.filePath(s("home/Desktop")));
    TransferDistributionForm &f = desktopForm(kind());
    f.Show();
    tick(f, true, true, false);
    dialogs.answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();
    // Two bodies are ticked but one box appears: the first failure ends the copying, and nothing
    // is reported as copied.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("Error Copying File(s) To Desktop")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("home"))) << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(dialogs.shown()[0].title, s("Transfer Distribution To Desktop"));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.chkCounty->Value(), 1);
}

// Test name suffixes in GoogleTest may hold only letters, digits and underscores, so R/E or P/C
// could not be used.
std::string kindName(const ::testing::TestParamInfo<BillKind> &p)
{
    return p.param == BillKind::RealEstate ? "RealEstate" : "PerCapita";
}

// Runs each TEST_P above once for real estate and once for per capita.
INSTANTIATE_TEST_SUITE_P(Kinds, TransferKindTest, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         kindName);

TEST_F(TransferTest, NothingTickedSendsNothingAndCloses)
{
    // One mail window and one desktop window, each of a different kind, stand for the four.
    for (TransferDistributionForm *f : {&mailForm(BillKind::RealEstate), &desktopForm(BillKind::PerCapita)}) {
        f->Show();
        f->cmdTransfer->pressFromKeyboard();
        EXPECT_FALSE(f->isLoaded());
    }
    // Pressing the button with nothing ticked counts as done: the window closes without a message,
    // and no answer had to be queued.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(sink->messages().isEmpty());
}

TEST_F(TransferTest, ABodyWithoutADistributionShowsAnEmptyBox)
{
    // Takes the municipality's real-estate rows away and leaves its per-capita rows, which the
    // last check below still finds.
    t->connection().execute(s("DELETE FROM tbl_DisbDates WHERE CTS = 'T' AND DisbType = 'RE'"));
    // The school's numbers become 1, 2 and 12; the highest is shown, and two digits need no
    // padding.
    t->connection().execute(
        s("UPDATE tbl_DisbDates SET Disbnum = 12 WHERE CTS = 'S' AND DisbType = 'RE' AND Disbnum = 3"));
    EXPECT_EQ(transfer::loadedNumber(t->connection(), BillKind::RealEstate, TaxingBody::County), s("03"));
    EXPECT_EQ(transfer::loadedNumber(t->connection(), BillKind::RealEstate, TaxingBody::Municipality), QString());
    EXPECT_EQ(transfer::loadedNumber(t->connection(), BillKind::RealEstate, TaxingBody::School), s("12"));
    EXPECT_EQ(transfer::loadedNumber(t->connection(), BillKind::PerCapita, TaxingBody::Municipality), s("03"));
}

TEST_F(TransferTest, TheFileNamesCarryTheOpenTaxYearWhateverYearIsStoredFirst)
{
    t->connection().execute(s("DELETE FROM Millfile"));
    // The 2023 rows go in first, so reading the first stored row would give the wrong year.
    for (const char *year : {"2023", "2024"})
        for (const char *district : {"00", "07"})
            t->insert(s("Millfile"), {{"District", s(district)},
                                      {"Ward", s(district == std::string("00") ? "0" : "2")},
                                      {"TaxYear", s(year)}});
    // The open district was read before the rows were replaced, so it must be loaded again.
    reloadDistrict();
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, BillKind::RealEstate);
    EXPECT_EQ(setup.taxYear, s("2024"));
    // The boxes are passed in the order county, municipality, school. The typed 3 becomes 03 and,
    // behind the year, 202403.
    const transfer::TransferCheck check = transfer::checkTransfer(
        BillKind::RealEstate, setup, {transfer::BodyBox{true, s("3")}, {false, QString()}, {false, QString()}});
    ASSERT_TRUE(check.ok()) << check.message.toStdString();
    ASSERT_EQ(check.files.size(), 1);
    EXPECT_EQ(check.files[0].fileName, s("RE07County202403.txt"));
}

TEST_F(TransferTest, EveryTickedNumberIsCheckedBeforeAnyFile)
{
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, BillKind::RealEstate);
    ASSERT_EQ(setup.taxYear, s("2024"));
    // countyAfter shows when boxes are rewritten. In the fourth row the county's 3 stays 3 because
    // the school's letters stop the check first; in the fifth the x1 is not ticked, every examined
    // number passes, and 3 becomes 03.
    const struct
    {
        const char *county, *township, *school;
        bool tickTownship;
        const char *message;
        std::optional<TaxingBody> focus;
        const char *countyAfter;
    } rows[] = {
        {"", "03", "03", true, "County Distribution Number Must Be Specified", TaxingBody::County, ""},
        {"03", "  ", "03", true, "Twp/Boro/City Distribution Number Must Be Specified", TaxingBody::Municipality, "03"},
        {"3", "x1", "03", true, "Twp/Boro/City Distribution Number Must Be Numeric", TaxingBody::Municipality, "3"},
        // The numbers pass before any is rewritten: the school's letters stop the run first.
        {"3", "03", "s", true, "School Distribution Number Must Be Numeric", TaxingBody::School, "3"},
        {"3", "x1", "03", false, "", std::nullopt, "03"},
        {"4", "03", "03", true, "County Distribution File #04 has not yet been created.", TaxingBody::County, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        const transfer::TransferCheck check = transfer::checkTransfer(
            BillKind::RealEstate, setup,
            {transfer::BodyBox{true, s(row.county)}, {row.tickTownship, s(row.township)}, {true, s(row.school)}});
        EXPECT_EQ(check.message, s(row.message));
        EXPECT_EQ(check.focus, row.focus);
        EXPECT_EQ(check.boxes[0], s(row.countyAfter));
        if (check.ok()) {
            // The only passing row has the municipality unticked, which leaves the county and the
            // school.
            ASSERT_EQ(check.files.size(), 2);
            EXPECT_EQ(check.files[0].key, s("202403"));
            EXPECT_EQ(check.files[1].fileName, s("RE07School202403.txt"));
        } else {
            EXPECT_EQ(check.title, s("Enter Distribution Number"));
            EXPECT_TRUE(check.files.isEmpty());
            // The enum value serves as an index, so County, Municipality and School must keep the
            // order of the boxes. The box at fault comes back empty.
            EXPECT_EQ(check.boxes[size_t(*check.focus)], QString());
        }
    }
}

TEST_F(TransferTest, WithoutAMailboxNothingIsSentAndTheMissingSettingIsNamed)
{
    // Removed after SetUp has opened the program, so the mailbox setting has to be looked up when
    // the mail is to be sent.
    unsetEnv("TAXCOLLECTOR_DISTRIBUTIONMAILBOX");
    TransferDistributionForm &f = mailForm(BillKind::RealEstate);
    f.Show();
    tick(f, true, false, false);
    dialogs.answer(mb::OK);
    f.cmdTransfer->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    // Not the advice about distribution files and numbers: the setting is what is wrong.
    const QString text = dialogs.shown()[0].text;
    EXPECT_FALSE(text.contains(s("Error Sending Email"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(s("The setting DistributionMailbox is missing"))) << text.toStdString();
    EXPECT_EQ(dialogs.shown()[0].title, s("Transfer Distribution By EMail"));
    // A missing setting has the critical icon, whereas a refused mail is shown in a plain OK box.
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_TRUE(sink->messages().isEmpty());
    EXPECT_TRUE(f.isLoaded());
}

TEST_F(TransferTest, AStallingServerIsLeftAtTheTimeLimitWhileTheWaitBoxShowsAndTheWindowsPaint)
{
    // Shortens the limit for this test and restores the former one in its destructor, so it is put
    // back even when a failed assertion leaves the test early.
    struct ShortLimit
    {
        std::chrono::milliseconds before = mail::setTimeLimit(std::chrono::milliseconds(1500));
        ~ShortLimit() { mail::setTimeLimit(before); }
    } limit;
    // The first mail goes through and the second one stalls. As the server keeps trickling, a
    // limit that began anew with each read would not run out.
    sink->stall(2, test::SmtpSink::Stall::Trickle);
    TransferDistributionForm &f = mailForm(BillKind::RealEstate);
    f.Show();
    tick(f, true, true, true);

    // Ticks of a timer prove that the windows' thread goes on while the files go; the
    // close box meanwhile leaves the window open.
    int ticks = 0;
    // Once false it stays false, so a single tick without the wait box is remembered to the end.
    bool waitBoxAtEveryTick = true;
    QTimer timer;
    timer.setInterval(100);
    // The callback refers to locals of this test, so the timer is stopped once the transfer
    // returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1)
            f.close();
        waitBoxAtEveryTick = waitBoxAtEveryTick && isLoaded<frmMessage>() &&
                             instance<frmMessage>().lblMessage->Caption() == transfer::mailingWaitText();
    });
    timer.start();
    dialogs.answer(mb::OK);
    QElapsedTimer clock;
    clock.start();
    // The call returns only when the transfer is over, so the ticks counted below must have been
    // delivered while it was waiting.
    f.cmdTransfer->pressFromKeyboard();
    const qint64 took = clock.elapsed();
    timer.stop();

    // 1500 ms at 100 ms a tick allows about fifteen; asking for five leaves room for a slow
    // machine.
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(waitBoxAtEveryTick);
    EXPECT_FALSE(isLoaded<frmMessage>());
    // Four times the limit of 1500 ms: enough for a slow machine, but still a bound on the whole
    // transfer.
    EXPECT_LT(took, 6000) << "one limit per message, not per read";
    EXPECT_EQ(sink->accepted().size(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    const QString error = dialogs.shown()[0].text;
    EXPECT_TRUE(error.startsWith(s("Error Sending Email"))) << error.toStdString();
    // The limit of 1500 ms is put to the user as 1.5 seconds.
    EXPECT_TRUE(error.contains(s("did not finish within 1.5 seconds"))) << error.toStdString();
    EXPECT_TRUE(error.contains(s("County R/E Distribution # 03 has been E-Mailed"))) << error.toStdString();
    EXPECT_FALSE(error.contains(s("Twp/Boro/City R/E Distribution # 03 has been E-Mailed")));
    // Shows both that the close request made at the first tick was refused and that the failure
    // keeps the window open.
    EXPECT_TRUE(f.isLoaded());
}

} // namespace
