#include "paymentinfo.h"

#include "billkind.h"
#include "connection.h"
#include "conventions.h"
#include "publicfunctions.h"

#include <optional>

// The real-estate and per-capita texts. The twins differ in:
// - the receipt table and the levy lines summed per body (data::KindInfo);
// - the real-estate school may be paid by instalments (bill SPayFlag "I");
// - the per-capita school block at FACE writes " - Check #:" with no blank after the
//   colon (that text is the per-capita one on purpose; every other block has the blank);
// - a per-capita body flag other than blank, "X", "D", "F", "P" adds the chosen
//   receipt's amount to the total without writing lines; the real-estate routine
//   writes and adds nothing for such a flag (its TOTAL PAID is the sum of the blocks
//   shown).
// Both leave voided receipts out: a receipt with a row in the void table is never
// read. A void sets the bill's flags of its bodies back to blank and a body is paid
// again only on a later receipt, so the text is the same either way; leaving voided
// receipts out also means one can never show when the flags disagree.

namespace payments {

namespace {

using data::BillKind;
using data::TaxingBody;

const QString TenBlanks = QStringLiteral("          ");
const QString MoneyFormat = QStringLiteral("$###,###,###.00");

QString flagOf(const db::Recordset &row, const char *column)
{
    return row.field(QString::fromLatin1(column)).toString();
}

bool isPeriod(const QString &flag)
{
    return flag == u"D" || flag == u"F" || flag == u"P";
}

QString periodWord(const QString &flag)
{
    if (flag == u"D")
        return QStringLiteral("DISCOUNT");
    if (flag == u"F")
        return QStringLiteral("FACE");
    return QStringLiteral("PENALTY");
}

const char *flagColumn(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return "CPayFlag";
    case TaxingBody::Municipality:
        return "TPayFlag";
    case TaxingBody::School:
        return "SPayFlag";
    }
    return "";
}

/// The bill's receipts, unvoided, in ascending Recnum order (read once, when needed).
class ReceiptRows
{
public:
    ReceiptRows(db::Connection &c, BillKind kind, QString billNo, QString control)
        : m_c(c), m_kind(kind), m_billNo(std::move(billNo)), m_control(std::move(control))
    {
    }

    db::Recordset &rows()
    {
        if (!m_rows) {
            const data::KindInfo &k = data::info(m_kind);
            const QString sql = QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? AND Control = ? "
                                               "AND NOT EXISTS (SELECT 1 FROM %2 v WHERE v.Recnum = %1.Recnum) "
                                               "ORDER BY BillNo, Recnum")
                                    .arg(k.receipt, k.voidReceipt);
            m_rows = m_c.query(sql, {m_billNo, m_control});
        }
        return *m_rows;
    }

private:
    db::Connection &m_c;
    BillKind m_kind;
    QString m_billNo, m_control;
    std::optional<db::Recordset> m_rows;
};

struct Builder
{
    explicit Builder(BillKind k) : kind(k) {}

    BillKind kind;
    QString lineBreak = paymentInfoLineBreak();
    QString text;
    core::Money total;

    void line(const QString &l) { text += l + lineBreak; }

    /// The five lines of one payment block, from the receipt row in hand.
    void block(const QString &heading, const db::Recordset &receipt, core::Money amount,
               const QString &checkLabel = QStringLiteral(" - Check #: "))
    {
        line(heading);
        line(TenBlanks + QStringLiteral("Paid By: ") + receipt.field(u"Payor").toString());
        line(TenBlanks + QStringLiteral("Receipt #: ") + receipt.field(u"Recnum").toString() + checkLabel +
             receipt.field(u"Checknum").toString());
        const QDate received = receipt.field(u"RDate").toDate();
        line(TenBlanks + QStringLiteral("Date Credited: ") +
             (received.isValid() ? received.toString(QStringLiteral("MM/dd/yyyy")) : QString()) +
             QStringLiteral(" - Amount Paid: ") + FormatNumber(amount, MoneyFormat));
        line(QString());
        total += amount;
    }

    /// The body's amount on the receipt row in hand: face + D + P of each of its lines.
    core::Money bodyAmount(const db::Recordset &receipt, TaxingBody body) const
    {
        core::Money sum;
        for (const data::LevyLine &l : data::info(kind).levyLines) {
            if (l.body != body)
                continue;
            sum += receipt.field(l.face).toMoney();
            sum += receipt.field(l.discount).toMoney();
            sum += receipt.field(l.penalty).toMoney();
        }
        return sum;
    }

    /// Moves to the last receipt whose flag for the body is not blank; false when none.
    static bool moveToLastPaying(db::Recordset &receipts, TaxingBody body)
    {
        for (int i = receipts.recordCount() - 1; i >= 0; --i) {
            receipts.move(i);
            if (!data::isBlankFlag(receipts.field(QString::fromLatin1(flagColumn(body)))))
                return true;
        }
        return false;
    }

    void section(TaxingBody body, const QString &billFlag, const QString &bodyName, ReceiptRows &receipts)
    {
        const QString portion = QStringLiteral("The ") + bodyName + QStringLiteral(" portion of this bill has been ");
        if (billFlag == u"X") {
            line(portion + QStringLiteral("exonerated."));
            line(QString());
            return;
        }
        if (data::isBlankFlag(billFlag))
            return;
        if (kind == BillKind::RealEstate && body == TaxingBody::School && billFlag == u"I") {
            instalments(receipts.rows());
            return;
        }
        if (!isPeriod(billFlag)) {
            // A flag outside PayStatus. Per capita: the amount counts, no lines.
            if (kind == BillKind::PerCapita && moveToLastPaying(receipts.rows(), body))
                total += bodyAmount(receipts.rows(), body);
            return;
        }
        const QString heading = portion + QStringLiteral("paid in full at ") + periodWord(billFlag) + u'.';
        db::Recordset &rows = receipts.rows();
        if (!moveToLastPaying(rows, body)) {
            // The bill says paid but no unvoided receipt paid the body (an interrupted
            // payment; the integrity check repairs it): the heading and what is missing.
            line(heading);
            line(TenBlanks + QStringLiteral("No receipt of this payment was found."));
            line(QString());
            return;
        }
        const bool pcSchoolFace = kind == BillKind::PerCapita && body == TaxingBody::School && billFlag == u"F";
        block(heading, rows, bodyAmount(rows, body),
              pcSchoolFace ? QStringLiteral(" - Check #:") : QStringLiteral(" - Check #: "));
    }

    /// Real-estate school paid by instalments: every receipt with SPayFlag "I", in
    /// Recnum order, and on each instalments 1 to 3 in order.
    void instalments(db::Recordset &receipts)
    {
        for (int i = 0; i < receipts.recordCount(); ++i) {
            receipts.move(i);
            if (receipts.field(u"SPayFlag").toString().trimmed() != u"I")
                continue;
            for (int n = 1; n <= 3; ++n) {
                const QString flag = receipts.field(QStringLiteral("Pay%1Flag").arg(n)).toString().trimmed();
                const core::Money face = receipts.field(QStringLiteral("Payment%1").arg(n)).toMoney();
                const QString heading =
                    QStringLiteral("The SCHOOL PAYMENT #%1 portion of this bill has been paid at ").arg(n);
                if (flag == u"F") {
                    block(heading + QStringLiteral("FACE."), receipts, face);
                } else if (flag == u"P") {
                    const core::Money penalty = receipts.field(QStringLiteral("PenPayment%1").arg(n)).toMoney();
                    block(heading + QStringLiteral("PENALTY."), receipts, face + penalty);
                }
            }
        }
    }
};

} // namespace

QString paymentInfoLineBreak()
{
    return QStringLiteral("\n\r");
}

const data::MunicipalityWords &historyMunicipalityWords()
{
    static const data::MunicipalityWords words{QStringLiteral("TOWNSHIP"), QStringLiteral("BOROUGH"),
                                               QStringLiteral("CITY"), QString()};
    return words;
}

QString BuildPaymentInfo(db::Connection &c, const data::DistrictContext &district, BillKind kind,
                         const db::Recordset &billRow)
{
    const QString word = district.municipalityWord(historyMunicipalityWords());
    const QString countyFlag = flagOf(billRow, "CPayFlag").trimmed();
    const QString twpFlag = flagOf(billRow, "TPayFlag").trimmed();
    const QString schoolFlag = flagOf(billRow, "SPayFlag").trimmed();
    // The receipts are a recordset of their own: the caller's row keeps its position.
    ReceiptRows receipts(c, kind, billRow.field(u"BillNo").toString(), billRow.field(u"Control").toString());

    Builder b(kind);
    b.section(TaxingBody::County, countyFlag, QStringLiteral("COUNTY"), receipts);
    b.section(TaxingBody::Municipality, twpFlag, word, receipts);
    b.section(TaxingBody::School, schoolFlag, QStringLiteral("SCHOOL"), receipts);
    if (b.text.isEmpty())
        return b.text;
    return b.text + QStringLiteral("TOTAL PAID: ") + FormatNumber(b.total, MoneyFormat);
}

} // namespace payments

QString BuildREPaymentInfo(db::Connection &c, const data::DistrictContext &district, const db::Recordset &billRow)
{
    return payments::BuildPaymentInfo(c, district, data::BillKind::RealEstate, billRow);
}

QString BuildPCPaymentInfo(db::Connection &c, const data::DistrictContext &district, const db::Recordset &billRow)
{
    return payments::BuildPaymentInfo(c, district, data::BillKind::PerCapita, billRow);
}
