/*
 * Turns a bill's pay flags and receipts into a printable record and then draws it, in two separate
 * steps. paymentRecord copies the bill and owner texts into a PaymentRecord, and a short-lived
 * Sections object adds one section for each settled body or paid instalment, together with the
 * running total. drawPaymentRecord works from that record alone and runs no query, so the data
 * must be complete before drawing starts. Sections moves a single receipt recordset about: a
 * receipt must be positioned first, and amounts and text lines are then read from that row.
 */
#include "printpaymentinfo.h"

#include "billkind.h"
#include "connection.h"
#include "conventions.h"
#include "currentbill.h"
#include "dates.h"
#include "publicfunctions.h"

using data::BillKind;

namespace paymentinfo {

namespace {

const QString AmountPattern = QStringLiteral("$###,###,###.00");
const QString Pad = QStringLiteral("          "); // the receipt lines open with ten blanks

QString textOf(const db::Recordset &rs, QStringView column)
{
    return rs[column].toString();
}

bool isPaidPeriod(const QString &flag)
{
    return flag == u"D" || flag == u"F" || flag == u"P";
}

/// One taxing body's section of the record.
struct Member
{
    // The same column name is looked up in the bill row and in the receipts, so both must carry
    // it.
    const char16_t *flagColumn;
    QString word;              ///< "COUNTY", the municipal word, "SCHOOL"
    QStringList amountColumns; ///< added in this order
};

/// Reads the settled bodies and their receipts into the record's sections.
class Sections
{
public:
    Sections(db::Connection &c, BillKind kind, const db::Recordset &bill, const QString &municipalWord,
             PaymentRecord &record)
        : m_c(c), m_kind(kind), m_bill(bill), m_word(municipalWord), m_record(record)
    {
    }

    void read()
    {
        const bool re = m_kind == BillKind::RealEstate;
        const QString c = textOf(m_bill, u"CPayFlag"), t = textOf(m_bill, u"TPayFlag"), s = textOf(m_bill, u"SPayFlag");
        // Receipts are fetched only if a section can quote one. A bill with X in CPayFlag and
        // TPayFlag and a blank SPayFlag runs no query, and m_receiptsOpen stays false.
        const bool readReceipts = isPaidPeriod(c) || isPaidPeriod(t) || isPaidPeriod(s) || (re && s == u"I");
        if (readReceipts) {
            const QString billNo = textOf(m_bill, u"BillNo");
            // In the real-estate query the outer join with the null test drops receipts that have
            // a row in ZRVoidReceipt. Recnum order matters in both queries, because lastReceiptOf
            // takes the last match as the one that paid.
            m_receipts =
                re ? m_c.query(QStringLiteral("SELECT ZRReceipt.* FROM ZRReceipt LEFT JOIN "
                                              "ZRVoidReceipt ON ZRReceipt.Recnum = "
                                              "ZRVoidReceipt.Recnum WHERE ZRReceipt.BillNo = ? "
                                              "AND ZRVoidReceipt.Recnum IS NULL "
                                              "ORDER BY ZRReceipt.Recnum"),
                               {billNo})
                   : m_c.query(QStringLiteral("SELECT * FROM PCReceipt WHERE BillNo = ? ORDER BY BillNo, Recnum"),
                               {billNo});
            m_receiptsOpen = true;
        }
        if (re) {
            bodySection({u"CPayFlag",
                         QStringLiteral("COUNTY"),
                         {QStringLiteral("County"), QStringLiteral("DCounty"), QStringLiteral("PCounty"),
                          QStringLiteral("C1Face"), QStringLiteral("DC1Face"), QStringLiteral("PC1Face"),
                          QStringLiteral("C2Face"), QStringLiteral("DC2Face"), QStringLiteral("PC2Face")}},
                        false);
            bodySection({u"TPayFlag",
                         m_word,
                         {QStringLiteral("Twp"), QStringLiteral("DTwp"), QStringLiteral("PTwp"),
                          QStringLiteral("S1Face"), QStringLiteral("DS1Face"), QStringLiteral("PS1Face"),
                          QStringLiteral("S2Face"), QStringLiteral("DS2Face"), QStringLiteral("PS2Face"),
                          QStringLiteral("S3Face"), QStringLiteral("DS3Face"), QStringLiteral("PS3Face")}},
                        false);
            bodySection({u"SPayFlag",
                         QStringLiteral("SCHOOL"),
                         {QStringLiteral("School"), QStringLiteral("DSchool"), QStringLiteral("PSchool"),
                          QStringLiteral("Sch1Face"), QStringLiteral("DSch1Face"), QStringLiteral("PSch1Face")}},
                        false);
            instalmentSections();
        } else {
            // Builds the column names for one body: "C" gives CPerCapita, DCPerCapita,
            // PCPerCapita, COccupation, DCOccupation and PCOccupation.
            const auto lines = [](const QString &body) {
                QStringList out;
                for (const QString &line : {body + QStringLiteral("PerCapita"), body + QStringLiteral("Occupation")})
                    out << line << u'D' + line << u'P' + line;
                return out;
            };
            bodySection({u"CPayFlag", QStringLiteral("COUNTY"), lines(QStringLiteral("C"))}, false);
            bodySection({u"TPayFlag", m_word, lines(QStringLiteral("T"))}, false);
            bodySection({u"SPayFlag", QStringLiteral("SCHOOL"), lines(QStringLiteral("S"))}, true);
        }
    }

private:
    // Sums the named columns of the current receipt row, whichever period the flag gives; the
    // caller must have positioned m_receipts.
    core::Money amountOf(const QStringList &columns) const
    {
        core::Money sum;
        for (const QString &c : columns)
            sum += m_receipts[c].toMoney();
        return sum;
    }

    /// The three lines of the receipt the receipts are positioned on.
    QStringList receiptLines(const core::Money &amount, const QString &checkSeparator) const
    {
        return {Pad + QStringLiteral("Paid By: ") + textOf(m_receipts, u"Payor"),
                Pad + QStringLiteral("Receipt #: ") + textOf(m_receipts, u"Recnum") + checkSeparator +
                    textOf(m_receipts, u"Checknum"),
                Pad + QStringLiteral("Date Credited: ") + core::shortDate(m_receipts[u"RDate"].toDate()) +
                    QStringLiteral(" - Amount Paid: ") + FormatNumber(amount, AmountPattern)};
    }

    /// Positions the receipts on the last one that paid the body (its flag not
    /// blank); false when there is none.
    bool lastReceiptOf(QStringView flagColumn)
    {
        // Walks backwards from the highest Recnum and leaves m_receipts on the match, which
        // bodySection then reads. With no receipts the loop starts at -1 and ends at once.
        for (int i = m_receipts.recordCount() - 1; i >= 0; --i) {
            m_receipts.move(i);
            if (!data::isBlankFlag(m_receipts[flagColumn]))
                return true;
        }
        return false;
    }

    // Adds at most one section for a body. The bill's flag decides the sentence, while the receipt
    // supplies only the amount and the three lines under it.
    void bodySection(const Member &m, bool schoolFaceWithoutBlank)
    {
        const QString flag = textOf(m_bill, m.flagColumn);
        const QString opening =
            QStringLiteral("The ") + m.word.trimmed() + QStringLiteral(" portion of this bill has been ");
        if (flag == u"X") {
            m_record.sections.append({opening + QStringLiteral("exonerated."), {}});
            // An exoneration counts here too, so a bill with nothing but X flags ends with a zero
            // total instead of the no-payments line.
            m_record.anyPayment = true;
            return;
        }
        if (!isPaidPeriod(flag))
            return; // blank, or the school's instalments
        const bool found = m_receiptsOpen && lastReceiptOf(m.flagColumn);
        const QString period = flag == u"D"   ? QStringLiteral("DISCOUNT")
                               : flag == u"F" ? QStringLiteral("FACE")
                                              : QStringLiteral("PENALTY");
        PaymentRecord::Section section{opening + QStringLiteral("paid in full at ") + period + u'.', {}};
        m_record.anyPayment = true;
        // A paid body without a matching receipt keeps its sentence but shows no receipt lines and
        // adds nothing to the total.
        if (found) {
            const core::Money amount = amountOf(m.amountColumns);
            // The parameter is true only for the per-capita school section; at face its check
            // number follows the colon without a blank.
            section.receiptLines =
                receiptLines(amount, schoolFaceWithoutBlank && flag == u"F" ? QStringLiteral(" - Check #:")
                                                                            : QStringLiteral(" - Check #: "));
            // One receipt can pay several bodies. Each adds just its own columns, so the receipt
            // is not counted twice.
            m_record.total += amount;
        }
        m_record.sections.append(section);
    }

    void instalmentSections()
    {
        if (textOf(m_bill, u"SPayFlag") != u"I" || !m_receiptsOpen)
            return;
        // Instalments may sit on different receipts, so all rows are visited, unlike bodySection,
        // which quotes only the last match.
        for (int i = 0; i < m_receipts.recordCount(); ++i) {
            m_receipts.move(i);
            if (textOf(m_receipts, u"SPayFlag") != u"I")
                continue;
            // A receipt can hold up to three instalments, and each paid one becomes a section.
            // With Pay1Flag F, Payment1 100.00, Pay2Flag P, Payment2 100.00 and PenPayment2 10.00,
            // the sections show 100.00 and 110.00, and the total grows by 210.00.
            for (int n = 1; n <= 3; ++n) {
                const QString flag = textOf(m_receipts, QStringLiteral("Pay%1Flag").arg(n));
                core::Money amount = m_receipts[QStringLiteral("Payment%1").arg(n)].toMoney();
                QString period;
                if (flag == u"F") {
                    period = QStringLiteral("FACE");
                } else if (flag == u"P") {
                    period = QStringLiteral("PENALTY");
                    amount += m_receipts[QStringLiteral("PenPayment%1").arg(n)].toMoney();
                } else {
                    continue;
                }
                m_record.sections.append(
                    {QStringLiteral("The SCHOOL PAYMENT #%1 portion of this bill has been paid at ").arg(n) + period +
                         u'.',
                     receiptLines(amount, QStringLiteral(" - Check #: "))});
                m_record.total += amount;
                m_record.anyPayment = true;
            }
        }
    }

    // Connection, bill row and record are held by reference and must outlive this object;
    // paymentRecord uses it as a temporary within one statement.
    db::Connection &m_c;
    BillKind m_kind;
    const db::Recordset &m_bill;
    QString m_word;
    PaymentRecord &m_record;
    db::Recordset m_receipts;
    bool m_receiptsOpen = false;
};

/// Draws the record's lines, each centred after the page-break test.
class RecordPage
{
public:
    explicit RecordPage(report::PageFrame &frame) : m_frame(frame) {}

    void blank() { m_frame.detail().PrintLine(); }

    void centred(const QString &text)
    {
        DrawingSurface &s = m_frame.detail();
        // The width is measured in the current font, so size and weight must be set before the
        // call. On a page 12000 wide, a text of 3000 starts at 6000 - 1500 = 4500.
        s.setCurrentX(m_frame.pageWidth() / 2 - s.TextWidth(text) / 2);
        s.PrintLine(text);
    }

private:
    report::PageFrame &m_frame;
};

} // namespace

std::optional<PaymentRecord> paymentRecord(db::Connection &c, const data::DistrictContext &district, BillKind kind,
                                           const db::Recordset &billRow)
{
    const bool re = kind == BillKind::RealEstate;
    PaymentRecord record;
    record.kind = kind;
    record.asOf = core::today();
    record.municipality = district.municipalityName();
    record.taxYear = district.taxYear.trimmed();
    record.billNo = textOf(billRow, u"BillNo").trimmed();
    record.control = textOf(billRow, u"Control").trimmed();

    // The owner block: the latest address change over the row handed in.
    db::Recordset owner = billRow;
    if (textOf(billRow, u"CAddrFlag") == u"A") {
        owner =
            c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY AddrID").arg(data::info(kind).address),
                    {textOf(billRow, u"BillNo")});
        // Stops here rather than printing the bill row's address, which the flag marks as changed;
        // the callers show the integrity message on an empty result.
        if (owner.eof())
            return std::nullopt;
        // Rows are sorted by AddrID, so the last is the latest change. By now owner holds the
        // query's rows, and billRow keeps its position.
        owner.moveLast();
    }
    const db::Recordset county = c.query(QStringLiteral("SELECT County FROM tbl_County"));
    record.county = county.eof() ? QString() : textOf(county, u"County").trimmed();

    record.owner << textOf(owner, u"Name").trimmed();
    if (re && !textOf(owner, u"CoOwner").trimmed().isEmpty())
        record.owner << textOf(owner, u"CoOwner").trimmed();
    for (const char16_t *column : {u"Addr1", u"Addr2"}) {
        const QString line = textOf(owner, column).trimmed();
        if (!line.isEmpty())
            record.owner << line;
    }
    // This line is added even if all its parts are empty. Only the outer ends are trimmed: Salem,
    // PA, 12345 and an empty ZipCode2 give "Salem PA  12345".
    record.owner << (textOf(owner, u"City") + u' ' + textOf(owner, u"State") + QStringLiteral("  ") +
                     textOf(owner, u"ZipCode") + u' ' + textOf(owner, u"ZipCode2"))
                        .trimmed();
    if (re)
        record.situs = QStringLiteral("Situs: ") + textOf(billRow, u"SitusDesc1").trimmed();

    const QString word = district.municipalityWord(
        {QStringLiteral("TOWNSHIP"), QStringLiteral("BOROUGH"), QStringLiteral("CITY"), QString()});
    Sections(c, kind, billRow, word, record).read();
    return record;
}

report::PageSetup paymentRecordSetup()
{
    report::PageSetup setup;
    setup.orientation = PageOrientation::Portrait;
    setup.paper = Paper::Letter;
    setup.font.name = QStringLiteral("Arial");
    setup.font.size = 14;
    setup.font.bold = true;
    setup.wholeLines = true;
    return setup;
}

void drawPaymentRecord(report::PageFrame &frame, const PaymentRecord &record)
{
    const bool re = record.kind == BillKind::RealEstate;
    frame.beginDocument();
    frame.startPage();
    DrawingSurface &s = frame.surface();
    s.setFontTransparent(false);
    RecordPage page(frame);

    page.blank();
    page.centred(re ? QStringLiteral("Real Estate") : QStringLiteral("Per Capita / Occupation"));
    page.centred(QStringLiteral("Payment Record Receipt"));
    page.centred(QStringLiteral("For"));
    page.centred(record.municipality);
    page.centred(record.county);
    page.centred(QStringLiteral("As Of ") + core::shortDate(record.asOf));
    page.blank();
    page.blank();

    // The heading above uses the font of paymentRecordSetup, 14 bold; the bill block goes down to
    // 12, still bold, and the sections to 10 regular.
    s.setFontSize(12);
    page.centred(QStringLiteral("Tax Year: ") + record.taxYear + QStringLiteral("          Tax Bill #: ") +
                 record.billNo + QStringLiteral("          Control #: ") + record.control);
    page.blank();
    page.centred(QStringLiteral("Owner:"));
    for (const QString &line : record.owner)
        page.centred(line);
    page.blank();
    if (re) {
        page.centred(record.situs);
        page.blank();
    }
    page.blank();

    s.setFontSize(10);
    s.setFontBold(false);
    for (const PaymentRecord::Section &section : record.sections) {
        page.blank();
        page.centred(section.heading);
        for (const QString &line : section.receiptLines)
            page.centred(line);
    }

    page.blank();
    if (record.anyPayment)
        page.centred(QStringLiteral("TOTAL PAID: ") + FormatNumber(record.total, AmountPattern));
    else
        page.centred(QStringLiteral("There are no payments for this tax bill"));
    frame.endDocument();
}

} // namespace paymentinfo
