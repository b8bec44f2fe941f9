/*
 * Runs one named report against a database and returns the drawing commands its pages leave
 * behind, with a status and a message. dump reads the leading options, finds the report in a
 * table, opens the database and calls the report's handler with the words that remain. A handler
 * takes its options out first and its positional words last, then draws on the printer or preview
 * surface held by Run. Failures travel as exceptions: a UsageError ends with status 2 and the
 * usage text, a Refusal or database error with status 1.
 */
#include "reportdump.h"

#include "act169.h"
#include "act1reports.h"
#include "addressreport.h"
#include "adjustmentreport.h"
#include "balancesummary.h"
#include "bodypages.h"
#include "callercomments.h"
#include "collection.h"
#include "conventions.h"
#include "currentbill.h"
#include "connection.h"
#include "dates.h"
#include "daterange.h"
#include "dberror.h"
#include "districtcontext.h"
#include "distreport.h"
#include "noticerun.h"
#include "pageframe.h"
#include "previewpicture.h"
#include "readtransaction.h"
#include "receiptreport.h"
#include "recordingsurface.h"
#include "refundreport.h"
#include "reportpages.h"
#include "returnsproof.h"
#include "summarypage.h"
#include "textdump.h"

#include <QFileInfo>
#include <QLocale>

#include <functional>
#include <map>
#include <memory>
#include <optional>

using data::BillKind;
using data::TaxingBody;

namespace reportdump {

QString Result::text() const
{
    return print::textDump(commands);
}

namespace {

/// The command line cannot be read: the usage goes with the reason.
struct UsageError
{
    QString reason;
};

/// The report cannot be drawn as asked (a window's refusal); nothing more is drawn.
struct Refusal
{
    QString message;
};

/// A report's own arguments: its words in order, its options taken by name.
class Arguments
{
public:
    explicit Arguments(QStringList words) : m_words(std::move(words)) {}

    /// The value after the option, taken out; none when it is not given.
    std::optional<QString> option(const QString &name)
    {
        // Takes the first occurrence only. When an option is given twice, the second pair stays in
        // the list and words() then rejects it as an unknown option.
        const qsizetype at = m_words.indexOf(name);
        if (at < 0)
            return std::nullopt;
        if (at + 1 >= m_words.size())
            throw UsageError{name + QStringLiteral(" wants a value")};
        // The next word is the value whatever it looks like, so one that starts with dashes is
        // taken too.
        const QString value = m_words.at(at + 1);
        m_words.remove(at, 2);
        return value;
    }
    // The fallback stands in only for an absent option; an empty value that was given stays empty.
    QString option(const QString &name, const QString &fallback) { return option(name).value_or(fallback); }
    /// Whether the flag is given, taken out.
    bool flag(const QString &name) { return m_words.removeAll(name) > 0; }
    /// The words left once every option is taken: exactly count of them.
    QStringList words(qsizetype count) const
    {
        // This runs before the count so that a misspelled option is reported by its name and not
        // as a wrong number of arguments. It is also why a handler must take its options and flags
        // before it calls words().
        for (const QString &w : m_words)
            if (w.startsWith(u"--"))
                throw UsageError{QStringLiteral("unknown option ") + w};
        // The exact count lets callers index the returned list without a bounds check of their
        // own.
        if (m_words.size() != count)
            throw UsageError{QStringLiteral("%1 argument(s) wanted, %2 given").arg(count).arg(m_words.size())};
        return m_words;
    }

private:
    QStringList m_words;
};

/// One run of the command: the database, the district as start-up reads it, and the
/// surface the pages go to.
struct Run
{
    // Borrowed, not owned: the connection must outlive the Run, which dump ensures by declaring it
    // first.
    db::Connection &c;
    QString taxYear;
    // Empty when the Run is built; dump fills it straight afterwards, because loading it needs the
    // tax year.
    data::DistrictContext district;
    bool preview = false;
    RecordingSurface printer;
    // Created by dump on a preview run only and null otherwise, so it may be used only where
    // preview is true.
    std::unique_ptr<PreviewPicture> picture;
    QStringList messages;
    // Becomes status 1 at the end of dump. It is set by stop() and by a refusal that reaches dump;
    // say() alone leaves it unset.
    bool stopped = false;

    /// A message the window shows and goes on.
    void say(const QString &text) { messages << text; }
    /// A stop at a damaged bill: the pages drawn so far stay.
    void stop(const QString &text)
    {
        say(text);
        stopped = true;
    }

    using Body = std::function<void(report::PageFrame &frame)>;

    /// The print run's document (report::ReportRun::print, one copy): begun, drawn,
    /// its last page ended, ended. On --preview, the preview run: the letter paper's
    /// pages one below the other on the picture, the family's preview size and width.
    void report(const report::Family &family, PageOrientation printed, PageOrientation previewed, const Body &body)
    {
        // The two runs use different surfaces, setups and orientations. The preview branch returns
        // after the body, so the page and document endings below belong to the printer alone.
        if (preview) {
            const QSizeF page = paperTwips(Paper::Letter, previewed);
            picture->Cls();
            picture->setPageHeight(page.height());
            picture->setPaper(page, std::nullopt);
            report::PageFrame frame(*picture, report::familySetup(family, previewed, true), page,
                                    family.previewWidthFactor);
            frame.beginDocument();
            body(frame);
            return;
        }
        report::PageFrame frame(printer, report::familySetup(family, printed, false));
        frame.beginDocument();
        body(frame);
        frame.endPage();
        frame.endDocument();
    }
    /// A report's run as the print or the preview run draws it: its refusal refuses,
    /// its stop at a damaged bill stops with the window's message.
    void report(const report::Family &family, PageOrientation printed, PageOrientation previewed, BillKind kind,
                const report::Pages &pages)
    {
        // Tested before a frame exists, so a report refused here leaves no page on the surface.
        if (pages.refused())
            throw Refusal{pages.refusal};
        report(family, printed, previewed, [&](report::PageFrame &frame) {
            // A stop does not throw. The body simply returns, and on the printer the page and the
            // document are still ended properly around what was drawn.
            if (const report::DrawEnd end = pages.draw(frame); end != report::DrawEnd::Ok)
                stop(report::stopMessage(kind, preview, end));
        });
    }
    void report(const report::Family &family, PageOrientation orientation, BillKind kind, const report::Pages &pages)
    {
        report(family, orientation, orientation, kind, pages);
    }
    /// Only the printer takes this report.
    void printerOnly(const QString &name) const
    {
        // Thrown as a usage error, so the caller gets status 2 with the usage text instead of the
        // status 1 of a refused report.
        if (preview)
            throw UsageError{name + QStringLiteral(" has no preview")};
    }
};

BillKind kindOf(const QString &name)
{
    // Looks anywhere in the name, not just at its end, because distribution-pc-county carries the
    // mark in the middle. A name without it counts as real estate.
    return name.contains(u"-pc") ? BillKind::PerCapita : BillKind::RealEstate;
}

QDate dateArgument(const QString &text, const QString &what)
{
    const std::optional<QDate> date = core::parseDate(text);
    if (!date)
        throw UsageError{what + QStringLiteral(" is no date: ") + text};
    return *date;
}

/// A date range as the report windows check their two boxes.
report::DateRangeCheck checkedRange(const QString &start, const QString &end)
{
    const report::DateRangeCheck check = report::checkDateRange(start, end);
    // A range that fails the check ends the report with status 1 and the check's own message,
    // unlike a missing word, which is a usage error.
    if (check.refused())
        throw Refusal{check.message};
    return check;
}

// ---- The reports ----

void deposit(Run &run, const QString &name, Arguments &a)
{
    // The code is passed on without a check against the menu's three, so a different one still
    // gives a report.
    const QString code = a.option(QStringLiteral("--order"), QStringLiteral("RECN"));
    // Before the two colons the compiler looks only for namespaces and types, so this finds the
    // namespace although the enclosing function has the same name.
    deposit::DrawOptions options;
    options.noVoidsPage = a.flag(QStringLiteral("--voids-page"));
    const QStringList w = a.words(3);
    const std::map<QString, deposit::SpanMode> modes{{QStringLiteral("credited"), deposit::SpanMode::DateCredited},
                                                     {QStringLiteral("entered"), deposit::SpanMode::DateEntered},
                                                     {QStringLiteral("receipt"), deposit::SpanMode::ReceiptNumber}};
    const auto mode = modes.find(w[0]);
    if (mode == modes.end())
        throw UsageError{QStringLiteral("the span is credited, entered or receipt, not ") + w[0]};
    // The words are used as the window's boxes. With "receipt 123 456" the start box already
    // fails, since a receipt number needs 12 characters.
    const deposit::SpanCheck check = deposit::checkSpan({mode->second, w[1], w[2]});
    if (check.refused())
        throw Refusal{check.message};
    // Takes the boxes as the check returned them and not as typed, because for dates checkSpan
    // replaces both texts with those of the date check.
    const deposit::Span span = deposit::spanOf(check.checked);
    const BillKind kind = kindOf(name);
    run.report(
        kind == BillKind::RealEstate ? report::family::ReceiptsForDepositRE : report::family::ReceiptsForDepositPC,
        PageOrientation::Landscape, kind, deposit::receiptReportPages(run.c, run.district, kind, span, code, options));
}

TaxingBody bodyOf(const QString &name)
{
    if (name.endsWith(u"-county"))
        return TaxingBody::County;
    // A name with neither ending counts as the municipality, so a new body would need a case of
    // its own here.
    return name.endsWith(u"-school") ? TaxingBody::School : TaxingBody::Municipality;
}

// The shared part of a distribution report, used by the command of that name and by act169Report
// for its support documents. The number arrives as text in both cases, because it goes through the
// same check as a typed one.
void distribution(Run &run, BillKind kind, TaxingBody body, const QString &typed)
{
    const QString taxYear = distreports::reportTaxYear(run.district);
    const distreports::Distributions loaded = distreports::loadDistributions(run.c, kind, body, taxYear);
    // The refusal for the loaded distributions comes before the number is looked at; the number
    // check then needs the last distribution from the same load.
    if (const QString refusal = loaded.openingRefusal(); !refusal.isEmpty())
        throw Refusal{refusal};
    const distreports::ReportNumber check =
        distreports::checkReportNumber(run.c, kind, body, typed, loaded.last, taxYear);
    if (!check.ok())
        throw Refusal{check.message};
    const distreports::BodyColumns columns = distreports::BodyColumns::of(kind, body);
    const distreports::HeadingText heading = distreports::headingText(run.district, check.boxText, check.period);
    const distreports::PageSet pages = distreports::bodyPages(
        kind, body, run.district, distreports::SchoolDebt::of(run.district.districtRow), heading, run.preview);
    // The printed copy as of one moment, as the print run reads it.
    std::optional<db::ReadTransaction> moment;
    // The transaction lives until this function returns, so it covers both building the pages and
    // drawing them in the call below. In a narrower scope it would end before the rows are read.
    // An exception ends it as well.
    if (!run.preview)
        moment.emplace(run.c);
    run.report(report::family::Distribution, PageOrientation::Landscape, kind,
               distreports::reportPages(run.c, columns, taxYear, check.number, pages));
}

void distribution(Run &run, const QString &name, Arguments &a)
{
    distribution(run, kindOf(name), bodyOf(name), a.words(1)[0]);
}

void adjustments(Run &run, BillKind kind, const adjreports::Input &in)
{
    run.report(kind == BillKind::RealEstate ? report::family::AdjustmentRE : report::family::AdjustmentPC,
               PageOrientation::Landscape, kind, adjreports::adjustmentPages(run.c, run.district, in));
}

void adjustments(Run &run, const QString &name, Arguments &a)
{
    using adjreports::Order;
    const std::map<QString, Order> orders{{QStringLiteral("control"), Order::Control},
                                          {QStringLiteral("map"), Order::Map},
                                          {QStringLiteral("name"), Order::Name},
                                          {QStringLiteral("bill"), Order::Bill},
                                          {QStringLiteral("mapref"), Order::MapRef}};
    const QString order = a.option(QStringLiteral("--order"), QStringLiteral("name"));
    // Checked before the lookup below, as at() would throw an exception of the standard library
    // that dump does not catch.
    if (!orders.count(order))
        throw UsageError{QStringLiteral("no such order: ") + order};
    adjreports::Input in;
    in.kind = kindOf(name);
    in.order = orders.at(order);
    in.lateBilling = a.flag(QStringLiteral("--late-billing"));
    const QStringList w = a.words(2);
    // The words are checked as a pair, and the dates used below are the ones the check parsed, so
    // the text is not parsed a second time here.
    const report::DateRangeCheck range = checkedRange(w[0], w[1]);
    in.start = range.startDate;
    in.end = range.endDate;
    adjustments(run, in.kind, in);
}

void addressChanges(Run &run, const QString &name, Arguments &a)
{
    using addressreport::Order;
    const std::map<QString, Order> orders{{QStringLiteral("mapref"), Order::MapRef},
                                          {QStringLiteral("control"), Order::Control},
                                          {QStringLiteral("map"), Order::Map},
                                          {QStringLiteral("name"), Order::Name},
                                          {QStringLiteral("bill"), Order::BillNo}};
    addressreport::Request request;
    request.kind = kindOf(name);
    // As the windows open: map reference order on real estate, name order on per capita.
    const QString order =
        a.option(QStringLiteral("--order"),
                 request.kind == BillKind::RealEstate ? QStringLiteral("mapref") : QStringLiteral("name"));
    if (!orders.count(order))
        throw UsageError{QStringLiteral("no such order: ") + order};
    request.order = orders.at(order);
    request.reportableOnly = a.flag(QStringLiteral("--reportable"));
    const QStringList w = a.words(2);
    request.range = checkedRange(w[0], w[1]);
    // A function and not a ready value, so that each branch below decides when the changes are
    // read.
    const auto pages = [&] { return addressreport::changePages(run.c, run.district, request); };
    if (run.preview) {
        // The preview reads the changes inside its run and stays empty without them.
        run.report(report::family::ChangeOfAddress, PageOrientation::Landscape, PageOrientation::Landscape,
                   [&](report::PageFrame &frame) {
                       // By now the document has begun. A refusal thrown here passes through
                       // Run::report to dump, which still collects what the picture holds and adds
                       // the message.
                       const report::Pages p = pages();
                       if (p.refused())
                           throw Refusal{p.refusal};
                       p.draw(frame);
                   });
        return;
    }
    // The print reads them first and prints nothing without them.
    run.report(report::family::ChangeOfAddress, PageOrientation::Landscape, request.kind, pages());
}

void balanceSummary(Run &run, const QString &name, Arguments &a)
{
    // The result is not needed: the call is there to reject a stray word or option. The other
    // reports without arguments do the same.
    a.words(0);
    const BillKind kind = kindOf(name);
    run.report(report::family::BalanceSummary, PageOrientation::Landscape, kind,
               balance::balancePages(run.c, run.district, kind));
}

void collection(Run &run, const QString &name, Arguments &a)
{
    a.words(0);
    const BillKind kind = kindOf(name);
    run.report(collection::CollectionFamily, PageOrientation::Portrait, kind,
               collection::collectionPages(run.c, run.district, kind));
}

void returnsProof(Run &run, const QString &name, Arguments &a)
{
    a.words(0);
    const BillKind kind = kindOf(name);
    run.report(yearend::ProofFamily, PageOrientation::Landscape, kind, yearend::proofPages(run.c, run.district, kind));
}

void act1Report(Run &run, const QString &name, Arguments &a)
{
    a.words(0);
    // Two names share this handler; the one that is not the late payers' means the zero amounts,
    // and the family and the pages below must be chosen alike.
    const bool latePayers = name == u"act1-late-payers";
    // Printed upright, previewed across; real estate only.
    run.report(latePayers ? act1::LatePayerFamily : act1::ZeroAmountFamily, PageOrientation::Portrait,
               PageOrientation::Landscape, BillKind::RealEstate,
               latePayers ? act1::latePayerPages(run.c, run.district) : act1::zeroAmountPages(run.c, run.district));
}

void act169Report(Run &run, const QString &, Arguments &a)
{
    const bool distributions = a.flag(QStringLiteral("--distribution-reports"));
    const bool adjustmentReports = a.flag(QStringLiteral("--adjustment-reports"));
    const QStringList w = a.words(2);
    // The month is given by name. An unknown one is refused with the window's message and status
    // 1, while an unknown body below is a usage error with status 2.
    const std::optional<int> month = act169::monthNumber(w[0]);
    if (!month)
        throw Refusal{act169::InvalidMonth.toString()};
    const std::map<QString, TaxingBody> bodies{{QStringLiteral("county"), TaxingBody::County},
                                               {QStringLiteral("municipality"), TaxingBody::Municipality},
                                               {QStringLiteral("school"), TaxingBody::School}};
    if (!bodies.count(w[1]))
        throw UsageError{QStringLiteral("the body is county, municipality or school, not ") + w[1]};
    const TaxingBody body = bodies.at(w[1]);
    // Checked before the report reads anything, so a preview that asks for support documents fails
    // as a whole instead of leaving them out.
    if (run.preview && (distributions || adjustmentReports))
        throw UsageError{QStringLiteral("the support documents go to the printer only")};
    const QString taxYear = distreports::reportTaxYear(run.district);
    const act169::ReportingPeriod period = act169::reportingPeriod(*month, taxYear);
    // The same object goes to act169Pages and, after the report is drawn, to supportDistributions,
    // so it has to stay alive across both steps.
    act169::Act169Figures figures;
    const report::Pages pages =
        act169::act169Pages(run.c, body, act169::heading(w[0], period, run.district), period, taxYear, figures);
    if (run.preview) {
        run.report(act169::PreviewFamily, PageOrientation::Landscape, BillKind::RealEstate, pages);
        return;
    }
    {
        // The inner scope ends this frame before the support documents start frames of their own
        // on the same printer.
        report::PageFrame frame(run.printer, act169::printSetup());
        frame.beginDocument();
        pages.draw(frame);
        frame.endDocument();
    }
    // The support documents, each a document of its own, as the Act 169 batch prints them.
    if (distributions) {
        for (const act169::SupportDistribution &d : act169::supportDistributions(figures, body)) {
            // A refused distribution costs only its own document: its message is kept and the loop
            // goes on. As the refusal does not reach dump, it leaves the status at 0, whereas a
            // stop at a damaged bill still makes it 1.
            try {
                distribution(run, d.kind, body, QString::number(d.number));
            } catch (const Refusal &refused) {
                run.say(refused.message);
            }
        }
    }
    if (adjustmentReports) {
        // Both kinds are printed whichever taxing body was named; the body limits only the
        // distributions above.
        for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
            // The order and the late billing choice keep the defaults of Input, and the dates come
            // from the reporting period, so no range check is needed as for typed ones.
            adjreports::Input in;
            in.kind = kind;
            in.start = period.PeriodStart;
            in.end = period.PeriodEnd;
            adjustments(run, kind, in);
        }
    }
}

void secondNotices(Run &run, const QString &name, Arguments &a)
{
    // Comes first because the notices are drawn straight on the printer surface further down and
    // do not pass through Run::report, which would handle a preview.
    run.printerOnly(name);
    const BillKind kind = kindOf(name);
    // Asks core for the date and not the system clock, so --today and --now steer the defaults:
    // July gives the early frame, August the late one, and the notice year follows the same date.
    const QDate today = core::today();
    notices::NoticeInput in;
    // As the window opens: late billing from August on, the year of today, no margins.
    const QString frame =
        a.option(QStringLiteral("--frame"), today.month() >= 8 ? QStringLiteral("late") : QStringLiteral("early"));
    const std::map<QString, notices::TimeFrame> frames{{QStringLiteral("early"), notices::TimeFrame::Early},
                                                       {QStringLiteral("late"), notices::TimeFrame::Late},
                                                       {QStringLiteral("both"), notices::TimeFrame::EarlyAndLate}};
    if (!frames.count(frame))
        throw UsageError{QStringLiteral("the time frame is early, late or both, not ") + frame};
    in.frame = frames.at(frame);
    notices::NoticeState state;
    state.kind = kind;
    state.taxYear = a.option(QStringLiteral("--notice-year"), today.toString(QStringLiteral("yyyy")));
    in.leftMargin = a.option(QStringLiteral("--left-margin"), QStringLiteral("0"));
    in.topMargin = a.option(QStringLiteral("--top-margin"), QStringLiteral("0"));
    in.mailers = a.option(QStringLiteral("--mailers"), QString());
    // Empty parts are dropped, so "county,,school" gives two words and an absent option none. The
    // option is taken for per capita too, where the list goes unused, as words() would otherwise
    // reject it.
    const QStringList noPenalty = a.option(QStringLiteral("--no-penalty"), QString()).split(u',', Qt::SkipEmptyParts);
    notices::RunOptions options;
    options.printAddr = a.flag(QStringLiteral("--address"));
    in.startBill = a.words(1)[0];
    const notices::InputCheck check = notices::checkInput(in);
    // Nothing is taken over from a refused input: takeInput below runs only on a check that
    // passed.
    if (check.refused())
        throw Refusal{check.message};
    notices::takeInput(check, state, options);
    // The four values are filled by position, so their order must match the fields of noPenalty:
    // county, municipal, school, instalment.
    if (kind == BillKind::RealEstate)
        state.noPenalty = {noPenalty.contains(u"county"), noPenalty.contains(u"municipal"),
                           noPenalty.contains(u"school"), noPenalty.contains(u"instalment")};
    // Messages raised during the run are collected in the order they come, ahead of the closing
    // one; the second text is dropped. The function holds a reference to run, which outlives the
    // call.
    options.notify = [&](const QString &text, const QString &) { run.say(text); };
    const notices::RunOutcome out = notices::runSecondNotices(run.c, run.printer, state, options);
    // A refusal and both kinds of stop end in status 1, and pages already recorded are kept in
    // either case. A finished run only adds its message.
    switch (out.end) {
    case notices::RunOutcome::End::Refused:
        throw Refusal{out.message};
    case notices::RunOutcome::End::Stopped:
    case notices::RunOutcome::End::IntegrityStop:
        run.stop(out.message);
        break;
    case notices::RunOutcome::End::Finished:
        run.say(out.message);
        break;
    }
}

void refunds(Run &run, const QString &name, Arguments &a)
{
    const BillKind kind = kindOf(name);
    // The number stays text here, and 0 has its own meaning: the refunds not distributed yet.
    run.report(report::family::DistributedRefunds, PageOrientation::Landscape, kind,
               transfer::distributedRefundPages(run.c, run.district, kind, run.taxYear, a.words(1)[0]));
}

void commentsReport(Run &run, const QString &name, Arguments &a)
{
    run.printerOnly(name);
    const BillKind kind = kindOf(name);
    // Converted once, so that the lookup of the bill and the query for its comments use the same
    // form of the number.
    const QString billNo = data::BillNumber(a.words(1)[0]);
    const db::Recordset master = comments::commentMaster(run.c, kind, billNo);
    // An unknown bill is refused here, before the Control and Name fields are read from a row that
    // is not there.
    if (master.eof())
        throw Refusal{comments::NotOnFile.toString()};
    // The rows the window shows once the bill is looked up.
    db::ResultSet rows;
    // The result set is declared at function level so that it is still alive when the pages built
    // on it are drawn at the end.
    rows.open(run.c, comments::commentRowsStatement(kind), {billNo});
    const report::Pages pages =
        comments::commentsPages(run.c, master[u"Control"].toString(), master[u"Name"].toString(), rows);
    if (pages.refused())
        throw Refusal{pages.refusal};
    // The setup is worked out from the printer surface itself, so this report makes its own frame
    // instead of going through Run::report.
    report::PageFrame frame(run.printer, comments::commentsReportSetup(run.printer));
    pages.draw(frame);
    frame.endDocument();
}

// One row of the command table, read by dump to find the handler and by usage to print the help.
// Adding a row makes a report both callable and listed.
struct Report
{
    // The names that lead to the same handler, which is told the one used and works out the kind
    // or body from it. A name must appear in one row only, since dump keeps the last match.
    QStringList names;
    // Help text only: the handler parses its words itself, so a changed option has to be changed
    // in both places. Empty for a report that takes none.
    QString arguments;
    QString what;
    // The exact signature also picks the right overload where distribution and adjustments have
    // more than one.
    void (*run)(Run &, const QString &, Arguments &);
};

const QList<Report> &reports()
{
    // Built on the first call and kept for the rest of the process, so the pointer that dump takes
    // into the list stays valid.
    static const QList<Report> all{
        {{QStringLiteral("deposit-re"), QStringLiteral("deposit-pc")},
         QStringLiteral("credited|entered|receipt START END [--order RECN|BILL|DATE] [--voids-page]"),
         QStringLiteral("receipts for deposit of a span of dates or receipt numbers, in the menu's order (RECN "
                        "unless given; another code, an empty one too, titles no order); --voids-page prints the "
                        "\"No Voided Receipts Found\" page"),
         deposit},
        {{QStringLiteral("distribution-re-county"), QStringLiteral("distribution-re-municipality"),
          QStringLiteral("distribution-re-school"), QStringLiteral("distribution-pc-county"),
          QStringLiteral("distribution-pc-municipality"), QStringLiteral("distribution-pc-school")},
         QStringLiteral("NUMBER"),
         QStringLiteral("the distribution report of a distribution to the county, municipality or school"),
         distribution},
        {{QStringLiteral("adjustments-re"), QStringLiteral("adjustments-pc")},
         QStringLiteral("START END [--order name|control|map|bill|mapref] [--late-billing]"),
         QStringLiteral("bills added, adjusted and exonerated in a range of adjustment dates"),
         adjustments},
        {{QStringLiteral("address-changes-re"), QStringLiteral("address-changes-pc")},
         QStringLiteral("START END [--order mapref|control|map|name|bill] [--reportable]"),
         QStringLiteral("the change-of-address report of a date range"),
         addressChanges},
        {{QStringLiteral("balance-re"), QStringLiteral("balance-pc")},
         QString(),
         QStringLiteral("the balance summary"),
         balanceSummary},
        {{QStringLiteral("collection-re"), QStringLiteral("collection-pc")},
         QString(),
         QStringLiteral("the left-for-collection report"),
         collection},
        {{QStringLiteral("act169")},
         QStringLiteral("MONTH county|municipality|school [--distribution-reports] [--adjustment-reports]"),
         QStringLiteral("the monthly Act 169 report (MONTH as the window names it: March), with its support "
                        "documents"),
         act169Report},
        {{QStringLiteral("act1-late-payers"), QStringLiteral("act1-zero-amounts")},
         QString(),
         QStringLiteral("the Act 1 reports: instalment payers late twice or more; excluded parcels with no "
                        "school tax"),
         act1Report},
        {{QStringLiteral("returns-proof-re"), QStringLiteral("returns-proof-pc")},
         QString(),
         QStringLiteral("the returns proof"),
         returnsProof},
        {{QStringLiteral("notices-re"), QStringLiteral("notices-pc")},
         QStringLiteral("START-BILL [--frame early|late|both] [--notice-year YYYY] [--left-margin TWIPS] "
                        "[--top-margin TWIPS] [--mailers N] [--address] "
                        "[--no-penalty county,municipal,school,instalment]"),
         QStringLiteral("second notices from a bill on (the printer only)"),
         secondNotices},
        {{QStringLiteral("refunds-re"), QStringLiteral("refunds-pc")},
         QStringLiteral("NUMBER"),
         QStringLiteral("the distributed refunds of a refund distribution (0: those not distributed yet)"),
         refunds},
        {{QStringLiteral("comments-re"), QStringLiteral("comments-pc")},
         QStringLiteral("BILL"),
         QStringLiteral("a bill's caller comments (the printer only)"),
         commentsReport},
    };
    return all;
}

/// The tax year start-up reads: the county row's first.
QString startupTaxYear(db::Connection &c)
{
    // Of several rows for the county only the first is used, which by the sort is the one with the
    // lowest TaxYear.
    const db::Recordset county =
        c.query(QStringLiteral("SELECT TaxYear FROM Millfile WHERE District = ? AND Ward = ? ORDER BY TaxYear"),
                {QStringLiteral("00"), QStringLiteral("0")});
    if (county.eof())
        throw Refusal{QStringLiteral("The county row of Millfile is missing.")};
    return county[u"TaxYear"].toString();
}

/// A database file, or a whole connection string.
void openDatabase(db::Connection &c, const QString &database)
{
    // An equals sign alone decides, so a file path that contains one is read as a connection
    // string and skips the file test below.
    if (database.contains(u'=')) {
        c.open(database);
        return;
    }
    // The driver would make an empty database where the file is missing.
    if (!QFileInfo(database).isFile())
        throw Refusal{QStringLiteral("The database file %1 does not exist.").arg(database)};
    c.open(QStringLiteral("Driver=SQLite3;Database=%1;StepAPI=1").arg(database));
}

} // namespace

QString usage()
{
    QString out =
        QStringLiteral("Usage: reportdump [--preview] [--today MM/DD/YYYY] [--now YYYY-MM-DDTHH:MM:SS] [--year YYYY]\n"
                       "                  DATABASE REPORT [ARGUMENT...]\n"
                       "Writes the text dump of a report's pages as the letter printer gets them (--preview: as the\n"
                       "preview shows them). DATABASE is a SQLite file or an ODBC connection string (\"DSN=...\").\n"
                       "--today and --now stand for the computer's date and time; --year is the tax year (the\n"
                       "county's row of Millfile, as at start-up, unless given). Dates as the windows take them.\n"
                       "Reports:\n");
    // Each report's names, then its arguments and what it is, wrapped at blanks.
    const auto wrapped = [](const QString &text, const QString &indent) {
        QString lines, line = indent;
        for (const QString &word : text.split(u' ')) {
            // Breaks before the word that would pass 92 characters: on a line of 88, a word of
            // three still fits and one of four starts a new line. The first test keeps an overlong
            // word from leaving a line with nothing but the indent.
            if (line.size() > indent.size() && line.size() + 1 + word.size() > 92) {
                lines += line + u'\n';
                line = indent;
            }
            line += (line.size() > indent.size() ? QStringLiteral(" ") : QString()) + word;
        }
        return lines + line + u'\n';
    };
    for (const Report &r : reports()) {
        out += wrapped(r.names.join(QStringLiteral(", ")), QStringLiteral("  "));
        // Without this test an empty text would still print a line, as wrapped always writes out
        // its last one.
        if (!r.arguments.isEmpty())
            out += wrapped(r.arguments, QStringLiteral("      "));
        out += wrapped(r.what, QStringLiteral("      "));
    }
    return out;
}

Result dump(const QStringList &arguments)
{
    Result result;
    try {
        QStringList words = arguments;
        bool preview = false;
        std::optional<QString> year;
        // Stops at the first word without leading dashes, so the general options must come before
        // the database; options after the report's name are left for its handler.
        while (!words.isEmpty() && words.first().startsWith(u"--")) {
            const QString option = words.takeFirst();
            if (option == u"--preview") {
                preview = true;
                // Goes on before the value is read, as this is the one general option without a
                // value.
                continue;
            }
            if (words.isEmpty())
                throw UsageError{option + QStringLiteral(" wants a value")};
            const QString value = words.takeFirst();
            if (option == u"--today") {
                // The date is kept by core and not by this run, and it is not reset when dump
                // returns.
                core::setToday(dateArgument(value, option));
            } else if (option == u"--now") {
                const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
                if (!moment.isValid())
                    throw UsageError{QStringLiteral("--now is no date and time: ") + value};
                // The date is set along with the moment, so that code asking for the day and code
                // asking for the time agree.
                core::setToday(moment.date());
                core::setNow(moment);
            } else if (option == u"--year") {
                year = value;
            } else {
                throw UsageError{QStringLiteral("unknown option ") + option};
            }
        }
        if (words.size() < 2)
            throw UsageError{QStringLiteral("a database and a report are wanted")};
        const QString database = words.takeFirst(), name = words.takeFirst();
        // Looked up before the database is opened, so a wrong name is reported without touching
        // the file.
        const Report *report = nullptr;
        for (const Report &r : reports())
            if (r.names.contains(name))
                report = &r;
        if (!report)
            throw UsageError{QStringLiteral("no such report: ") + name};

        db::Connection c;
        openDatabase(c, database);
        // The values follow the order of the fields in Run, so a new field in the middle must be
        // added here as well. The printer and the messages start empty, and the year loses any
        // blanks around it.
        Run run{c, year.value_or(startupTaxYear(c)).trimmed(), {}, preview, {}, {}, {}};
        run.district = data::loadDistrictContext(c, run.taxYear);
        if (preview)
            run.picture = std::make_unique<PreviewPicture>();
        Arguments a(words);
        // The inner catch is for a refusal from the handler: control goes on below, so pages drawn
        // before it are still returned with the message. A usage or database error passes by to
        // the outer catches, and the result then holds no commands.
        try {
            report->run(run, name, a);
        } catch (const Refusal &refused) {
            run.say(refused.message);
            run.stopped = true;
        }
        result.commands = preview ? run.picture->commands() : run.printer.commands();
        result.status = run.stopped ? 1 : 0;
        result.message = run.messages.join(u'\n');
    } catch (const UsageError &e) {
        result.status = 2;
        result.message = e.reason + u'\n' + usage();
    } catch (const Refusal &refused) {
        // Reached by refusals from before the handler starts, such as a missing database file or
        // county row, when nothing has been drawn.
        result.status = 1;
        result.message = refused.message;
    } catch (const db::DbError &e) {
        result.status = 1;
        result.message = e.context() + u'\n' + e.text();
    }
    return result;
}

} // namespace reportdump
