/*
 * Runs the integrity check over the open database, printing its findings to a log and showing
 * running counts in the window. A click takes a printer, runs the check phases for real estate and
 * per capita bills, and then, for a file database, tightens the table definitions and compacts the
 * file. The phases write into one shared Counts object, which showCounts() copies to the boxes
 * through the m_counters table built by the constructor. Everything runs within the click, so the
 * window is repainted explicitly. A started run ends by unloading the window, whether it succeeded
 * or failed.
 */
#include "frmVerifyData.h"

#include "builder.h"
#include "connection.h"
#include "databasefile.h"
#include "dberror.h"
#include "dialogs.h"
#include "printers.h"
#include "publicvariables.h"
#include "reconnectform.h"
#include "selectprinter.h"
#include "session.h"
#include "tabledefinitions.h"

#include <exception>

using data::BillKind;
using verify::KindCounts;

namespace {

const QString Title = QStringLiteral("Verify Data Integrity");
const QString FailedText = QStringLiteral("Data Integrity Check DID NOT Complete Succesfully!");

/// How long the counters may stand before they are painted again, in milliseconds.
constexpr int PaintInterval = 50;

// The pointer form of dynamic_cast gives null for other exceptions, which then fall through to
// what(), read as UTF-8.
QString reasonOf(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return Form::errorMessage(*d);
    return QString::fromUtf8(e.what());
}

} // namespace

// Most of the window is built from the rows table below: one pass makes the labels and boxes and
// links the boxes to their counters, and the named members are then picked out by position.
frmVerifyData::frmVerifyData()
{
    setCaption(Title);

    lblWarning = make<Label>(this, "lblWarning")
                     .caption(u"IT IS HIGHLY RECOMMENDED THAT YOU BACK UP YOUR DATABASE BEFORE RUNNING THIS UTILITY.  "
                              u"To backup, Select \"BACKUP DATABASE\" from the \"UTILITIES\" menu.")
                     .bold()
                     .at(360, 240, 4695, 855);
    lblWarning->setWordWrap(true);
    cmdVerify = make<CommandButton>(this, "cmdVerify").caption(u"&Verify Data").at(5400, 360, 1935, 495);
    cmdVerify->Click = [this] { cmdVerify_Click(); };

    lblRealEstate = make<Label>(this, "lblRealEstate").caption(u"Real Estate:").at(360, 1320, 1455, 255);
    lblPerCapita = make<Label>(this, "lblPerCapita").caption(u"Per Capita:").at(4440, 1320, 1455, 255);
    // Over the Corrected boxes, on the row of the totals.
    lblRECorrected = make<Label>(this, "lblRECorrected").caption(u"Corrected:").at(3300, 1800, 855, 285);
    Label4 = make<Label>(this, "Label4").caption(u"Corrected:").at(7380, 1800, 855, 285);

    // One entry for each line of the window, with the real estate half on the left and the per
    // capita half on the right. The member pointers let one entry serve both halves, since
    // counts.re and counts.pc have the same type. A null reCorrected means the line has no
    // Corrected boxes, as with the bills.
    const struct
    {
        const char *reLabel, *pcLabel;
        const char16_t *reCaption, *pcCaption;
        const char *reCount, *reCorrected, *pcCount, *pcCorrected;
        long long KindCounts::*count, KindCounts::*corrected;
    } rows[] = {
        {"lblREBills", "lblPCBills", u"Total Bills:", u"Total Bills:", "txtREBills", nullptr, "txtPCBills", nullptr,
         &KindCounts::bills, nullptr},
        {"lblREAdjustments", "lblPCAdjustments", u"Adjustments:", u"Adjustments:", "txtREAdjustments",
         "txtREAdjCorrected", "txtPCAdjustments", "txtPCAdjCorrected", &KindCounts::adjustments,
         &KindCounts::adjCorrected},
        {"lblREAddresses", "lblPCAddresses", u"Address Changes:", u"Address Changes:", "txtREAddresses",
         "txtREAddrCorrected", "txtPCAddresses", "txtPCAddrCorrected", &KindCounts::addresses,
         &KindCounts::addrCorrected},
        {"lblREReceipts", "lblPCReceipts", u"Receipts:", u"Receipts:", "txtREReceipts", "txtRERecCorrected",
         "txtPCReceipts", "txtPCRecCorrected", &KindCounts::receipts, &KindCounts::recCorrected},
        {"lblREReceipts2", "lbPCReceipts2", u"Receipts Cross Ref:", u"Receipts Cross Ref:", "txtREReceipts2",
         "txtRERecCorrected2", "txtPCReceipts2", "txtPCRecCorrected2", &KindCounts::receipts2,
         &KindCounts::recCorrected2},
        {"lblREAdjustments2", "Label1", u"Adjustments Cross Ref:", u"Adjudtments Cross Ref:", "txtREAdjustments2",
         "txtREAdjCorrected2", "txtPCAdjustments2", "txtPCAdjCorrected2", &KindCounts::adjustments2,
         &KindCounts::adjCorrected2},
        {"lblREDistributions", "Label3", u"Distributions:", u"Distributions:", "txtREDistributions",
         "txtREDisbCorrected", "txtPCDistributions", "txtPCDisbCorrected", &KindCounts::distributions,
         &KindCounts::disbCorrected},
    };
    // Makes a read-only, right-aligned box that starts at 0.
    const auto counter = [this](const char *name, double left, double top, double width) {
        TextBox *box =
            make<TextBox>(this, name).locked().align(Qt::AlignRight | Qt::AlignVCenter).at(left, top, width, 285);
        box->setText(QStringLiteral("0"));
        return box;
    };
    // These lists keep the order of creation, which the assignments after the loop depend on.
    QList<Label *> labels;
    QList<TextBox *> boxes;
    double top = 1800;
    for (const auto &r : rows) {
        labels << make<Label>(this, r.reLabel).caption(r.reCaption).right().at(60, top, 1800, 285).get()
               << make<Label>(this, r.pcLabel).caption(r.pcCaption).right().at(4200, top, 1740, 285).get();
        TextBox *reCount = counter(r.reCount, 1920, top, 1215);
        TextBox *pcCount = counter(r.pcCount, 6000, top, 1215);
        boxes << reCount << pcCount;
        // Ties a counter to its two boxes; a box left out here would stay at 0 during the run.
        m_counters.append({r.count, reCount, pcCount});
        if (r.reCorrected) {
            TextBox *reCorrected = counter(r.reCorrected, 3360, top, 735);
            TextBox *pcCorrected = counter(r.pcCorrected, 7440, top, 735);
            boxes << reCorrected << pcCorrected;
            m_counters.append({r.corrected, reCorrected, pcCorrected});
        }
        // Lines are 360 apart: the first stands at 1800 and the seventh at 3960, above the table
        // counters.
        top += 360;
    }
    lblREBills = labels[0], lblPCBills = labels[1], lblREAdjustments = labels[2], lblPCAdjustments = labels[3];
    lblREAddresses = labels[4], lblPCAddresses = labels[5], lblREReceipts = labels[6], lblPCReceipts = labels[7];
    lblREReceipts2 = labels[8], lbPCReceipts2 = labels[9], lblREAdjustments2 = labels[10], Label1 = labels[11];
    lblREDistributions = labels[12], Label3 = labels[13];
    txtREBills = boxes[0], txtPCBills = boxes[1];
    txtREAdjustments = boxes[2], txtPCAdjustments = boxes[3], txtREAdjCorrected = boxes[4],
    txtPCAdjCorrected = boxes[5];
    txtREAddresses = boxes[6], txtPCAddresses = boxes[7], txtREAddrCorrected = boxes[8], txtPCAddrCorrected = boxes[9];
    txtREReceipts = boxes[10], txtPCReceipts = boxes[11], txtRERecCorrected = boxes[12], txtPCRecCorrected = boxes[13];
    txtREReceipts2 = boxes[14], txtPCReceipts2 = boxes[15], txtRERecCorrected2 = boxes[16];
    txtPCRecCorrected2 = boxes[17];
    txtREAdjustments2 = boxes[18], txtPCAdjustments2 = boxes[19], txtREAdjCorrected2 = boxes[20];
    txtPCAdjCorrected2 = boxes[21];
    txtREDistributions = boxes[22], txtPCDistributions = boxes[23], txtREDisbCorrected = boxes[24];
    txtPCDisbCorrected = boxes[25];

    lblTables = make<Label>(this, "lblTables").caption(u"Data Tables:").at(4560, 4560, 1215, 255);
    // Wider than designed, to the left, so that the longest table name shows whole.
    lblTableName = make<Label>(this, "lblTableName").right().at(1440, 5040, 2895, 285);
    txtNullCount = counter("txtNullCount", 4440, 5040, 1095);
    lblColumnName = make<Label>(this, "lblColumnName").right().at(1440, 5400, 2895, 285);
    txtNullCount2 = counter("txtNullCount2", 4440, 5400, 1095);
    // Occupies the area of the table and column counters; Form_Load hides those when it shows
    // this.
    m_serverLine = make<Label>(this, nullptr).caption(serverLine()).at(360, 5040, 7800, 615).hidden();
    m_serverLine->setWordWrap(true);
}

QString frmVerifyData::serverWarning()
{
    return QStringLiteral("IT IS HIGHLY RECOMMENDED THAT YOU BACK UP YOUR DATABASE BEFORE RUNNING THIS UTILITY.  "
                          "On a database server its own backup serves (pg_dump, or the server's own backups).");
}

// Words the closing message for singular and plural: 1 gives "1 row ... was listed ... left as it
// is", 3 gives "3 rows ... were listed ... left as they are". The three parts go into one arg()
// call, so they are filled in together.
QString frmVerifyData::unrepairedText(long long rows)
{
    return QStringLiteral("Data Integrity Check Completed.\n\n%1 whose bill is not on file %2 listed on the log and "
                          "left as %3. Call Support.")
        .arg(rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows),
             rows == 1 ? QStringLiteral("was") : QStringLiteral("were"),
             rows == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
}

QString frmVerifyData::serverLine()
{
    return QStringLiteral("The database is on a database server: its tables keep the definitions the server gave "
                          "them, and the server compacts its own files.");
}

void frmVerifyData::Form_Load()
{
    setWidth(8600);
    setHeight(6330);
    centreOnBackground();
    if (MainConnection.isOpen() && !MainConnection.isFileEngine()) {
        lblWarning->setCaption(serverWarning());
        // Labels and text boxes differ in type, so the casts give the list one common element
        // type.
        for (QWidget *w : {static_cast<QWidget *>(lblTableName), static_cast<QWidget *>(txtNullCount),
                           static_cast<QWidget *>(lblColumnName), static_cast<QWidget *>(txtNullCount2)})
            w->hide();
        m_serverLine->show();
    }
}

// repaint() draws at once, without waiting for the event loop, which the running check does not
// return to. Restarting the clock here makes the paint interval count from the last paint, whoever
// asked for it.
void frmVerifyData::paintNow()
{
    repaint();
    m_painted.start();
}

void frmVerifyData::showCounts(const verify::Counts &counts, bool now)
{
    // An unforced call 49 ms after the last paint is dropped, one after 50 ms goes through. The
    // first call passes because the clock is not yet valid. A dropped call loses nothing, since
    // the counts keep adding up and a forced call follows each phase.
    if (!now && m_painted.isValid() && m_painted.elapsed() < PaintInterval)
        return;
    for (const CounterBox &b : m_counters) {
        b.re->setText(QString::number(counts.re.*b.count));
        b.pc->setText(QString::number(counts.pc.*b.count));
    }
    paintNow();
}

// Unloads the window after the message, so callers return straight after calling this.
void frmVerifyData::fail(const QString &reason)
{
    MsgBox(FailedText + QStringLiteral("\n\n") + reason, mb::Critical, Title);
    Unload();
}

// Resets the table and column displays, then lets the tightening report its progress through
// callbacks. On failure the message has been shown and the window unloaded before false is
// returned, so the caller has nothing left to report.
bool frmVerifyData::tightenDefinitions()
{
    long long tables = 0, columns = 0;
    txtNullCount->setText(QStringLiteral("0"));
    txtNullCount2->setText(QStringLiteral("0"));
    lblTableName->setCaption(QString());
    lblColumnName->setCaption(QString());
    // Also starts the clock that the column callback reads.
    paintNow();
    utilities::DefinitionSteps steps;
    // Each table is painted at once, while columns are held to the paint interval.
    steps.table = [&](const QString &table) {
        lblTableName->setCaption(table);
        txtNullCount->setText(QString::number(++tables));
        paintNow();
    };
    steps.column = [&](const QString &column) {
        txtNullCount2->setText(QString::number(++columns));
        lblColumnName->setCaption(column);
        if (m_painted.elapsed() >= PaintInterval)
            paintNow();
    };
    // Only tells the user; the callback has no result with which to stop the run.
    steps.invalidType = [](const QString &, const QString &) { MsgBox(QStringLiteral("Invalid Field Type")); };
    const utilities::Tightened tightened = utilities::tightenTableDefinitions(MainConnection, steps);
    // Shows the last columns, whose own paint may have been skipped.
    paintNow();
    if (!tightened.ok()) {
        fail(tightened.busy ? Form::busyMessage() : tightened.failure);
        return false;
    }
    return true;
}

void frmVerifyData::cmdVerify_Click()
{
    // The findings go to paper, so without a printer the window closes before anything is checked.
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned."))) {
        Unload();
        return;
    }
    print::setDocumentName(Title);
    report::PageFrame log(print::currentPrinter(), verify::logSetup());
    verify::beginLog(log);

    verify::Counts counts;
    long long unrepaired = 0;
    // What a phase found: its findings printed, its boxes shown, in walk order.
    const auto play = [&](const verify::Events &events) {
        // Forced, so that the boxes are up to date before a message box holds up the run.
        showCounts(counts, true);
        for (const verify::Event &e : events) {
            if (const auto *box = std::get_if<verify::Box>(&e)) {
                MsgBox(box->text, box->warning ? int(mb::Exclamation) : int(mb::OKOnly),
                       box->warning ? verify::boxTitle() : QString());
            } else {
                // An event that is no Box is taken to be a Finding; std::get would throw on a
                // third kind, so a new one needs a branch of its own.
                verify::printFindings(log, {e});
                // Counts the findings left unrepaired, which decide the closing message.
                unrepaired += std::get<verify::Finding>(e).repaired ? 0 : 1;
            }
        }
    };
    // The progress callback is unforced and may be called often without slowing the run with
    // paints.
    const verify::Run run{MainConnection, counts, verify::municipalityWord(CurrentDistrict),
                          [&] { showCounts(counts, false); }, play};
    try {
        // Each phase handles both kinds of bill before the next phase starts, in the order
        // phases() gives. An exception from either kind ends the whole walk.
        for (verify::Phase phase : verify::phases()) {
            for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
                phase(run, kind);
                showCounts(counts, true);
            }
        }
    } catch (const std::exception &e) {
        // What the phases before committed stays repaired, and is printed.
        log.endDocument();
        fail(reasonOf(e));
        return;
    }
    // The log is finished before the steps below, so a failure in them does not hold back the
    // findings.
    log.endDocument();

    // A server database skips both the tightening and the compaction, and counts as compacted
    // below.
    const bool onFile = MainConnection.isFileEngine();
    if (onFile && !tightenDefinitions())
        return;

    utilities::unloadOtherForms(*this);
    paintNow();
    // A server's database is no file to release: the connection, and the title, stay.
    const bool compacted = !onFile || utilities::withMainConnectionClosed(Title, FailedText, [&]() -> QString {
        // The engine compacts the file in place, on a connection of its own that waits
        // for other workstations as the program's own connection does.
        db::Connection own;
        own.setBusyWait(MainConnection.busyWait());
        OpenDataSource(own);
        bool busy = false;
        const QString failure = utilities::compactDatabase(own, &busy);
        // Waiting in vain for another workstation gets the general busy message in place of the
        // engine's reason.
        return busy ? Form::busyMessage() : failure;
    });
    // When compaction failed, no closing message is shown here: the title and failure text were
    // handed to withMainConnectionClosed.
    if (compacted && unrepaired > 0)
        MsgBox(unrepairedText(unrepaired), mb::Exclamation, Title);
    else if (compacted)
        MsgBox(QStringLiteral("Data Integrity Check Completed Succesfully!"), mb::Information, Title);
    // Unlike the backup and restore windows, this one closes even after a failed compaction.
    Unload();
}
