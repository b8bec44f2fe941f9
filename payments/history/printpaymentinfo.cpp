#include "printpaymentinfo.h"

#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "dates.h"
#include "drawingsurface.h"
#include "publicfunctions.h"
#include "publicvariables.h"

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
    const char16_t *flagColumn;
    QString word;              ///< "COUNTY", the municipal word, "SCHOOL"
    QStringList amountColumns; ///< added in this order
};

class PaymentRecord
{
public:
    PaymentRecord(DrawingSurface &s, BillKind kind, const db::Recordset &bill, const db::Recordset &twpboro)
        : m_s(s), m_kind(kind), m_bill(bill), m_twpboro(twpboro)
    {
    }

    bool draw()
    {
        const bool re = m_kind == BillKind::RealEstate;
        const data::KindInfo &info = data::info(m_kind);
        const QString billNo = textOf(m_bill, u"BillNo");

        // The owner block: the latest address change over the row handed in.
        db::Recordset owner = m_bill;
        if (textOf(m_bill, u"CAddrFlag") == u"A") {
            owner = MainConnection.query(
                QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY AddrID, rowid").arg(info.address), {billNo});
            if (owner.eof())
                return false;
            owner.moveLast();
        }
        const db::Recordset county =
            MainConnection.query(QStringLiteral("SELECT County FROM tbl_County ORDER BY rowid LIMIT 1"));
        const QString countyName = county.eof() ? QString() : textOf(county, u"County").trimmed();

        try {
            m_s.setOrientation(PageOrientation::Portrait);
            m_s.setPaperSize(Paper::Letter);
            m_s.setCurrentX(0);
            m_s.setFontItalic(false);
            m_s.setFontStrikethru(false);
            m_s.setFontUnderline(false);
            m_s.setFontTransparent(false);

            m_s.setFontName(QStringLiteral("Arial"));
            m_s.setFontSize(14);
            m_s.setFontBold(true);
            blank();
            centred(re ? QStringLiteral("Real Estate") : QStringLiteral("Per Capita / Occupation"));
            centred(QStringLiteral("Payment Record Receipt"));
            centred(QStringLiteral("For"));
            centred(textOf(m_twpboro, u"Twpboro").trimmed());
            centred(countyName);
            centred(QStringLiteral("As Of ") + core::shortDate(core::today()));
            blank();
            blank();

            m_s.setFontSize(12);
            centred(QStringLiteral("Tax Year: ") + CurrentTaxYear.trimmed() + QStringLiteral("          Tax Bill #: ")
                    + billNo.trimmed() + QStringLiteral("          Control #: ")
                    + textOf(m_bill, u"Control").trimmed());
            blank();
            centred(QStringLiteral("Owner:"));
            centred(textOf(owner, u"Name").trimmed());
            if (re && !textOf(owner, u"CoOwner").trimmed().isEmpty())
                centred(textOf(owner, u"CoOwner").trimmed());
            for (const char16_t *column : {u"Addr1", u"Addr2"}) {
                const QString line = textOf(owner, column).trimmed();
                if (!line.isEmpty())
                    centred(line);
            }
            centred((textOf(owner, u"City") + u' ' + textOf(owner, u"State") + QStringLiteral("  ")
                     + textOf(owner, u"ZipCode") + u' ' + textOf(owner, u"ZipCode2"))
                        .trimmed());
            blank();
            if (re) {
                centred(QStringLiteral("Situs: ") + textOf(m_bill, u"SitusDesc1").trimmed());
                blank();
                blank();
            }

            m_s.setFontSize(10);
            m_s.setFontBold(false);
            sections();

            blank();
            if (m_printed)
                centred(QStringLiteral("TOTAL PAID: ") + FormatNumber(m_total, AmountPattern));
            else
                centred(QStringLiteral("There are no payments for this tax bill"));
            m_s.EndDoc();
        } catch (...) {
            m_s.KillDoc();
            throw;
        }
        return true;
    }

private:
    /// A history longer than a page goes on to the next page.
    void room()
    {
        if (m_s.CurrentY() + m_s.TextHeight() > m_s.ScaleHeight())
            m_s.NewPage();
    }

    void blank()
    {
        room();
        m_s.PrintLine();
    }

    void centred(const QString &text)
    {
        room();
        m_s.setCurrentX(m_s.ScaleWidth() / 2 - m_s.TextWidth(text) / 2);
        m_s.PrintLine(text);
    }

    QString municipalWord() const
    {
        const QString bt = textOf(m_twpboro, u"BTFlag");
        if (bt == u"T")
            return QStringLiteral("TOWNSHIP");
        if (bt == u"B")
            return QStringLiteral("BOROUGH");
        if (bt == u"C")
            return QStringLiteral("CITY");
        return QString();
    }

    core::Money amountOf(const QStringList &columns) const
    {
        core::Money sum;
        for (const QString &c : columns)
            sum += m_receipts[c].toMoney();
        return sum;
    }

    void receiptBlock(const core::Money &amount, const QString &checkSeparator)
    {
        centred(Pad + QStringLiteral("Paid By: ") + textOf(m_receipts, u"Payor"));
        centred(Pad + QStringLiteral("Receipt #: ") + textOf(m_receipts, u"Recnum") + checkSeparator
                + textOf(m_receipts, u"Checknum"));
        centred(Pad + QStringLiteral("Date Credited: ") + core::shortDate(m_receipts[u"RDate"].toDate())
                + QStringLiteral(" - Amount Paid: ") + FormatNumber(amount, AmountPattern));
    }

    /// Positions the receipts on the last one that paid the body (its flag not
    /// blank); false when there is none.
    bool lastReceiptOf(QStringView flagColumn)
    {
        for (int i = m_receipts.recordCount() - 1; i >= 0; --i) {
            m_receipts.move(i);
            if (!data::isBlankFlag(m_receipts[flagColumn]))
                return true;
        }
        return false;
    }

    void bodySection(const Member &m, bool schoolFaceWithoutBlank)
    {
        const QString flag = textOf(m_bill, m.flagColumn);
        const QString opening = QStringLiteral("The ") + m.word.trimmed() + QStringLiteral(" portion of this bill has been ");
        if (flag == u"X") {
            blank();
            centred(opening + QStringLiteral("exonerated."));
            m_printed = true;
            return;
        }
        if (!isPaidPeriod(flag))
            return; // blank, or the school's instalments
        const bool found = m_receiptsOpen && lastReceiptOf(m.flagColumn);
        const QString period = flag == u"D" ? QStringLiteral("DISCOUNT") : flag == u"F" ? QStringLiteral("FACE")
                                                                                        : QStringLiteral("PENALTY");
        blank();
        centred(opening + QStringLiteral("paid in full at ") + period + u'.');
        m_printed = true;
        if (!found)
            return;
        const core::Money amount = amountOf(m.amountColumns);
        receiptBlock(amount, schoolFaceWithoutBlank && flag == u"F" ? QStringLiteral(" - Check #:")
                                                                     : QStringLiteral(" - Check #: "));
        m_total += amount;
    }

    void instalmentSections()
    {
        if (textOf(m_bill, u"SPayFlag") != u"I" || !m_receiptsOpen)
            return;
        for (int i = 0; i < m_receipts.recordCount(); ++i) {
            m_receipts.move(i);
            if (textOf(m_receipts, u"SPayFlag") != u"I")
                continue;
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
                blank();
                centred(QStringLiteral("The SCHOOL PAYMENT #%1 portion of this bill has been paid at ").arg(n) + period
                        + u'.');
                receiptBlock(amount, QStringLiteral(" - Check #: "));
                m_total += amount;
                m_printed = true;
            }
        }
    }

    void sections()
    {
        const bool re = m_kind == BillKind::RealEstate;
        const QString c = textOf(m_bill, u"CPayFlag"), t = textOf(m_bill, u"TPayFlag"), s = textOf(m_bill, u"SPayFlag");
        const bool readReceipts = isPaidPeriod(c) || isPaidPeriod(t) || isPaidPeriod(s) || (re && s == u"I");
        if (readReceipts) {
            const QString billNo = textOf(m_bill, u"BillNo");
            m_receipts = re ? MainConnection.query(QStringLiteral("SELECT ZRReceipt.* FROM ZRReceipt LEFT JOIN "
                                                                  "ZRVoidReceipt ON ZRReceipt.Recnum = "
                                                                  "ZRVoidReceipt.Recnum WHERE ZRReceipt.BillNo = ? "
                                                                  "AND ZRVoidReceipt.Recnum IS NULL "
                                                                  "ORDER BY ZRReceipt.Recnum"),
                                                   {billNo})
                            : MainConnection.query(
                                  QStringLiteral("SELECT * FROM PCReceipt WHERE BillNo = ? ORDER BY BillNo, Recnum"),
                                  {billNo});
            m_receiptsOpen = true;
        }
        const QString word = municipalWord();
        if (re) {
            bodySection({u"CPayFlag", QStringLiteral("COUNTY"),
                         {QStringLiteral("County"), QStringLiteral("DCounty"), QStringLiteral("PCounty"),
                          QStringLiteral("C1Face"), QStringLiteral("DC1Face"), QStringLiteral("PC1Face"),
                          QStringLiteral("C2Face"), QStringLiteral("DC2Face"), QStringLiteral("PC2Face")}},
                        false);
            bodySection({u"TPayFlag", word,
                         {QStringLiteral("Twp"), QStringLiteral("DTwp"), QStringLiteral("PTwp"),
                          QStringLiteral("S1Face"), QStringLiteral("DS1Face"), QStringLiteral("PS1Face"),
                          QStringLiteral("S2Face"), QStringLiteral("DS2Face"), QStringLiteral("PS2Face"),
                          QStringLiteral("S3Face"), QStringLiteral("DS3Face"), QStringLiteral("PS3Face")}},
                        false);
            bodySection({u"SPayFlag", QStringLiteral("SCHOOL"),
                         {QStringLiteral("School"), QStringLiteral("DSchool"), QStringLiteral("PSchool"),
                          QStringLiteral("Sch1Face"), QStringLiteral("DSch1Face"), QStringLiteral("PSch1Face")}},
                        false);
            instalmentSections();
        } else {
            const auto lines = [](const QString &body) {
                QStringList out;
                for (const QString &line : {body + QStringLiteral("PerCapita"), body + QStringLiteral("Occupation")})
                    out << line << u'D' + line << u'P' + line;
                return out;
            };
            bodySection({u"CPayFlag", QStringLiteral("COUNTY"), lines(QStringLiteral("C"))}, false);
            bodySection({u"TPayFlag", word, lines(QStringLiteral("T"))}, false);
            bodySection({u"SPayFlag", QStringLiteral("SCHOOL"), lines(QStringLiteral("S"))}, true);
        }
    }

    DrawingSurface &m_s;
    BillKind m_kind;
    const db::Recordset &m_bill;
    const db::Recordset &m_twpboro;
    db::Recordset m_receipts;
    bool m_receiptsOpen = false;
    core::Money m_total;
    bool m_printed = false;
};

} // namespace

bool drawREPaymentInfo(DrawingSurface &surface, const db::Recordset &billRow, const db::Recordset &twpboro)
{
    return PaymentRecord(surface, BillKind::RealEstate, billRow, twpboro).draw();
}

bool drawPCPaymentInfo(DrawingSurface &surface, const db::Recordset &billRow, const db::Recordset &twpboro)
{
    return PaymentRecord(surface, BillKind::PerCapita, billRow, twpboro).draw();
}

} // namespace paymentinfo
