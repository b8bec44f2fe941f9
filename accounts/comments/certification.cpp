/*
 * Gathers the figures for a tax certification letter, keeps the companies that ask for one, and
 * draws the letter. loadReference supplies what the district's bills share and lookUpBill one bill
 * with the sums of its receipts; drawLetter takes both through a Letter and has LetterPage print
 * heading, tax lines and closing from top to bottom. Column names tie the parts together:
 * lookUpBill selects each name of paidColumns as a sum with a T in front, and the tax lines read
 * the sums back under those names. saveCompany writes only while the stored company still matches
 * what the window showed.
 */
#include "certification.h"
#include "transaction.h"

#include "dates.h"
#include "pageframe.h"
#include "publicfunctions.h"
#include "schema.h"

#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace certification {

// Slot 0 of taxNames comes from the county row and slots 1 to 4 from the district's specials in
// their order. A slot without a row keeps its initial value, and a missing county row leaves the
// county empty.
Reference loadReference(db::Connection &c, const data::DistrictContext &district)
{
    Reference r;
    r.district = district;
    const db::Recordset county = c.query(QStringLiteral("SELECT County FROM tbl_County"));
    r.county = county.eof() ? QString() : county.field(u"County").toString();
    if (district.hasCountyRow())
        r.taxNames[0] = ProperCase(district.countyRow.field(u"S1TaxName").toString());
    // The district is const and the walk moves a cursor, so it is made on a copy.
    db::Recordset specials = district.specials;
    specials.moveFirst();
    for (int slot = 1; slot <= 4 && !specials.eof(); ++slot, specials.moveNext())
        r.taxNames[slot] = ProperCase(specials.field(u"Desc1").toString());
    return r;
}

// Builds 33 names once and keeps them: nine levies, each plain and with D and P in front (Twp,
// DTwp, PTwp), then six instalment columns. A levy or instalment printed by the letter needs its
// columns here, or its paid sum is not selected.
const QStringList &paidColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const char *levy :
             {"County", "C2Face", "C1Face", "Twp", "S1Face", "S2Face", "S3Face", "School", "Sch1Face"})
            for (const char *prefix : {"", "D", "P"})
                names << QString::fromLatin1(prefix) + QString::fromLatin1(levy);
        for (const char *inst : {"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"})
            names << QString::fromLatin1(inst);
        return names;
    }();
    return columns;
}

// The integrity result is passed on whether or not a bill was found; the bill stays empty when
// there is none, and the receipts are then not read.
Lookup lookUpBill(db::Connection &c, const QString &billNo)
{
    Lookup out;
    data::CurrentBillLookup found = data::loadCurrentBill(c, data::BillKind::RealEstate, billNo);
    out.integrity = found.integrity;
    if (!found.bill)
        return out;
    QStringList sums;
    // A SUM over no rows is null, so a bill without receipts would give nulls; COALESCE makes them
    // 0. For DTwp the text is "COALESCE(SUM(DTwp), 0) AS TDTwp".
    for (const QString &col : paidColumns())
        sums << QStringLiteral("COALESCE(SUM(%1), 0) AS T%1").arg(col);
    Bill bill;
    bill.current = std::move(*found.bill);
    // Receipts are matched by the master row's Control and not by the bill number, and those with
    // a VDate are left out of the sums. An aggregate without grouping returns one row even when no
    // receipt matches.
    bill.paid =
        c.query(QStringLiteral("SELECT %1 FROM ZRReceipt WHERE Control = ? AND VDate IS NULL").arg(sums.join(u", ")),
                {bill.current.master.field(u"Control").toString()});
    out.bill = std::move(bill);
    return out;
}

// ---- Companies -------------------------------------------------------------------------

QStringList companyNames(db::Connection &c)
{
    QStringList names;
    const db::Recordset rows = c.query(
        QStringLiteral("SELECT Name FROM ZRCompany ORDER BY %1").arg(data::caseBlind(c, QStringLiteral("Name"))));
    for (const db::RowView row : rows.rows())
        names << row[0].toString();
    return names;
}

// The values are listed in the order of Company's fields, as the aggregate is filled by position:
// a field added or moved in the struct needs the same change here.
std::optional<Company> findCompany(db::Connection &c, const QString &name)
{
    const db::Recordset r = c.query(QStringLiteral("SELECT * FROM ZRCompany WHERE Name = ?"), {name});
    if (r.eof())
        return std::nullopt;
    const auto t = [&r](const char16_t *col) { return r.field(QStringView(col)).toString(); };
    return Company{t(u"Name"),    t(u"Addr1"), t(u"Addr2"), t(u"City"), t(u"State"),
                   t(u"ZipCode"), t(u"Phone"), t(u"Fax"),   t(u"EMail")};
}

QString companyAddedElsewhereMessage()
{
    return QStringLiteral("Another workstation has added this company since it was looked up. Nothing was saved: "
                          "the company is shown as it now stands; change it and Accept again.");
}

QString companyChangedElsewhereMessage()
{
    return QStringLiteral("Another workstation has changed this company since it was looked up. Nothing was saved: "
                          "the company is shown as it now stands; change it and Accept again.");
}

// Returns an empty text once the company is stored, otherwise the message to show. For example, a
// company looked up as new (shown is empty) but since added by someone else differs from shown and
// gives the added-elsewhere message; one that was shown and has since been changed or removed
// gives the changed-elsewhere message.
QString saveCompany(db::Connection &c, const Company &k, const std::optional<Company> &shown)
{
    db::Transaction t(c);
    // The lock first, on a row that always exists (a company being added has no row to
    // lock yet); then the company as it is now, compared with what the window showed.
    c.execute(QStringLiteral("UPDATE tbl_County SET County = County"));
    const std::optional<Company> now = findCompany(c, k.name);
    if (now != shown)
        return shown ? companyChangedElsewhereMessage() : companyAddedElsewhereMessage(); // rolled back
    if (now) {
        // The name is the key of the update and is not itself changed, so a company under another
        // name is a new row.
        c.execute(QStringLiteral("UPDATE ZRCompany SET Addr1 = ?, Addr2 = ?, City = ?, State = ?, ZipCode = ?, "
                                 "Phone = ?, Fax = ?, EMail = ? WHERE Name = ?"),
                  {k.addr1, k.addr2, k.city, k.state, k.zipCode, k.phone, k.fax, k.email, k.name});
    } else {
        db::Row row;
        row.set(QStringLiteral("Name"), k.name)
            .set(QStringLiteral("Addr1"), k.addr1)
            .set(QStringLiteral("Addr2"), k.addr2)
            .set(QStringLiteral("City"), k.city)
            .set(QStringLiteral("State"), k.state)
            .set(QStringLiteral("ZipCode"), k.zipCode)
            .set(QStringLiteral("Phone"), k.phone)
            .set(QStringLiteral("Fax"), k.fax)
            .set(QStringLiteral("EMail"), k.email);
        c.insert(QStringLiteral("ZRCompany"), row);
    }
    t.commit();
    return {};
}

// ---- The letter -------------------------------------------------------------------------

namespace {

QString money(core::Money m)
{
    return FormatNumber(m, u"$###,###,###.00");
}

/// A stored rate in its shortest ordinary form ("2", "1.5"); nothing for a null.
QString rate(const db::Value &v)
{
    if (v.isNull())
        return QString();
    // With four decimals the zeros are cut from the end, together with the point when nothing is
    // left behind it: 1.5000 becomes 1.5 and 10.0000 becomes 10. The zero of the 10 stays, because
    // the point stands between it and the end.
    return v.toMoney().toString(4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// 5 March 2024 gives "by 3/5/24"; a missing or invalid date leaves "by " alone, so the column
// heading still prints.
QString byDate(const db::Value &v)
{
    const QDate d = v.toDate();
    return QStringLiteral("by ") + (d.isValid() ? d.toString(QStringLiteral("M/d/yy")) : QString());
}

// Keeps references into the letter, its reference and its bill, so these must outlive the page,
// and both the reference and the bill must be set before it is built. The position on the page is
// held by the printer alone: each part starts where the one before it stopped, which fixes their
// order in draw.
class LetterPage
{
public:
    LetterPage(DrawingSurface &printer, const Letter &letter)
        : p(printer), L(letter), ref(*letter.reference), bill(*letter.bill), county(ref.district.countyRow),
          districtRow(ref.district.districtRow), twpboro(ref.district.twpboroRow)
    {
    }

    void draw()
    {
        heading();
        taxLines();
        closing();
    }

private:
    double W() const { return p.ScaleWidth(); }
    QString d(QStringView col) const { return field(districtRow, col).toString(); }
    // An empty row or an unknown column gives a null value, so a district that lacks a detail gets
    // a blank in the letter and the drawing goes on.
    static db::Value field(const db::Recordset &r, QStringView col)
    {
        return r.eof() || !r.hasField(col) ? db::Value() : r.field(col);
    }
    void centred(const QString &t)
    {
        p.setCurrentX((W() - p.TextWidth(t)) / 2);
        p.PrintLine(t);
    }
    // Here x is the right edge: a text 600 wide at 4000 starts at 3400. With end false the line
    // stays open for the next column, so the last column of a row must pass true; the same holds
    // for at, where x is the left edge.
    void rightAt(double x, const QString &t, bool end)
    {
        p.setCurrentX(x - p.TextWidth(t));
        if (end)
            p.PrintLine(t);
        else
            p.Print(t);
    }
    void at(double x, const QString &t, bool end)
    {
        p.setCurrentX(x);
        if (end)
            p.PrintLine(t);
        else
            p.Print(t);
    }
    void down(double twips) { p.setCurrentY(p.CurrentY() + twips); }
    void boldUnderline(bool on)
    {
        p.setFontBold(on);
        p.setFontUnderline(on);
    }

    // ---- Heading ----

    void heading()
    {
        p.setFontName(QStringLiteral("ARIAL"));
        p.setFontSize(12);
        p.setFontBold(true);
        p.setFontItalic(false);
        p.setFontUnderline(false);
        p.setFontStrikethru(false);
        p.PrintLine();
        centred(d(u"Line1"));
        centred(ProperCase(field(twpboro, u"Twpboro").toString()) + QStringLiteral(" Tax Collector"));
        centred(d(u"Line2"));
        centred(d(u"Line3"));
        const QString phone = d(u"ZRPhone");
        centred(phone.trimmed().isEmpty() ? QString() : QStringLiteral("Phone: ") + phone);
        p.setFontBold(false);
        p.PrintLine();
        p.PrintLine();
        // The owner block and the assessment block both start at this whole twip.
        const double top = std::nearbyint(p.CurrentY());
        p.setCurrentY(top);
        p.setFontSize(10);

        const db::Recordset &master = bill.master();
        const db::Recordset &owner = bill.address();
        const auto text = [](const db::Recordset &r, QStringView col) { return field(r, col).toString(); };
        const std::pair<QString, QString> rows[] = {
            {QStringLiteral("Owner:"), text(owner, u"Name")},
            {QStringLiteral("Map #:"), L.map},
            {QStringLiteral("Control #:"),
             text(master, u"District") + u'-' + text(master, u"Ward") + u'-' + text(master, u"Control")},
            {QStringLiteral("Situs:"), text(master, u"SitusDesc1")},
        };
        for (const auto &[label, value] : rows) {
            at(1000, label, false);
            at(2000, value, true);
        }
        p.PrintLine();
        at(1000, ProperCase(ref.county), true);
        at(1000, ProperCase(field(twpboro, u"Twpboro").toString()), true);
        at(1000, ProperCase(field(twpboro, u"SchoolName").toString()), true);

        // Back up to print the assessment beside the owner block. The left side takes eight lines
        // and this one nine, so the tax lines that follow start below both.
        p.setCurrentY(top);
        const db::Recordset &amounts = bill.amounts();
        const long long land = field(amounts, u"AssLand").toInt(), impr = field(amounts, u"AssImpr").toInt();
        const long long hs = field(amounts, u"HSExclusion").toInt(), fs = field(amounts, u"FSExclusion").toInt();
        const double lx = W() / 2 + 2000, rx = W() - 1000;
        const auto row = [&](const QString &label, long long value) {
            at(lx, label, false);
            rightAt(rx, QString::number(value), true);
        };
        const auto rule = [&] {
            const double y = p.CurrentY();
            p.Line(W() - 1750, y, W() - 1000, y);
            // Y is put back after drawing, so a rule takes up no line of its own.
            p.setCurrentY(y);
        };
        row(QStringLiteral("Assessed Land:"), land);
        row(QStringLiteral("Assessed Impr:"), impr);
        rule();
        row(QStringLiteral("Assessed Total:"), land + impr);
        p.PrintLine();
        row(QStringLiteral("Homestead Excl:"), -hs);
        row(QStringLiteral("Farmstead Excl:"), -fs);
        rule();
        // The exclusions are stored as positive numbers and only printed with a minus: land 20000,
        // improvements 80000 and a homestead exclusion of 15000 leave 85000 taxable.
        row(QStringLiteral("Assessed Taxable:"), land + impr - hs - fs);
        p.PrintLine();
        p.PrintLine();
    }

    // ---- Tax lines ----

    core::Money paid(const QString &col) const { return field(bill.paid, col).toMoney(); }
    core::Money amount(const QString &col) const { return field(bill.amounts(), col).toMoney(); }

    // One column name leads to six figures. For Twp the bill gives DTwp, Twp and PTwp, and the
    // receipts give TTwp, TDTwp and TPTwp. The discount sum is added with the sign it is stored
    // under: 100 in TTwp and -2 in TDTwp make 98 paid at discount.
    void levy(const QString &name, const QString &column, const QString &flag)
    {
        const core::Money face = amount(column);
        const core::Money t = paid(QStringLiteral("T") + column);
        taxLine(name, amount(QStringLiteral("D") + column), face, amount(QStringLiteral("P") + column),
                t + paid(QStringLiteral("TD") + column), t, t + paid(QStringLiteral("TP") + column), flag, true);
    }

    // Prints one row of the table, or nothing for a levy that was not charged. The county, the
    // municipality and the school keep their row even at zero; any other name with a zero face is
    // left out and counted in m_omitted, for which taxLines later prints blank lines.
    void taxLine(const QString &name, core::Money discount, core::Money face, core::Money penalty, core::Money paidD,
                 core::Money paidF, core::Money paidP, const QString &flag, bool withDiscount)
    {
        static const QStringList bodies{QStringLiteral("County"), QStringLiteral("Township"), QStringLiteral("Borough"),
                                        QStringLiteral("City"), QStringLiteral("School")};
        if (!bodies.contains(name) && face.isZero()) {
            ++m_omitted;
            return;
        }
        at(1000, field(bill.master(), u"TaxYear").toString() + u' ' + name, false);
        if (withDiscount)
            rightAt(4000, money(discount), false);
        rightAt(6000, money(face), false);
        // The first school instalment shows its penalty only if the district's Payment1Penalty is
        // "Y"; the other rows show it always.
        if (!(name == QLatin1String("Sch Payment 1") && d(u"Payment1Penalty") != QLatin1String("Y")))
            rightAt(8000, money(penalty), false);
        // The flag picks the paid amount, and each branch ends the line that the columns before it
        // left open. Without a known flag, a positive face reads "Unpaid", while a zero or
        // negative one only ends the line.
        const QString f = flag.trimmed();
        if (f == QLatin1String("D")) {
            at(8750, QStringLiteral("Discount"), false);
            rightAt(W() - 1000, money(paidD), true);
        } else if (f == QLatin1String("F")) {
            at(8750, QStringLiteral("Face"), false);
            rightAt(W() - 1000, money(paidF), true);
        } else if (f == QLatin1String("P")) {
            at(8750, QStringLiteral("Penalty"), false);
            rightAt(W() - 1000, money(paidP), true);
        } else if (f == QLatin1String("X")) {
            rightAt(W() - 1000, QStringLiteral("Exonerated"), true);
        } else if ((!face.isZero() && !face.isNegative())) {
            rightAt(W() - 1000, QStringLiteral("Unpaid"), true);
        } else {
            p.PrintLine();
        }
    }

    QString municipalWord() const
    {
        const QString bt = field(twpboro, u"BTFlag").toString().trimmed();
        return bt == QLatin1String("T")   ? QStringLiteral("Township")
               : bt == QLatin1String("B") ? QStringLiteral("Borough")
                                          : QStringLiteral("City");
    }

    void taxLines()
    {
        const db::Recordset &master = bill.master();
        boldUnderline(true);
        centred(QStringLiteral("TAX CERTIFICATION"));
        boldUnderline(false);
        p.PrintLine();
        p.PrintLine();

        p.setFontSize(10);
        p.setFontBold(true);
        const QString word = municipalWord();
        // SD and SP occur in both tables: from the county row they are the county's rates, from
        // the district row the school's. The municipality has TD and TP.
        const std::pair<QString, QString> rates[] = {
            {QStringLiteral("County Discount @ ") + rate(field(county, u"SD")) + u'%',
             QStringLiteral("County Penalty @ ") + rate(field(county, u"SP")) + u'%'},
            {word + QStringLiteral(" Discount @ ") + rate(field(districtRow, u"TD")) + u'%',
             word + QStringLiteral(" Penalty @ ") + rate(field(districtRow, u"TP")) + u'%'},
            {QStringLiteral("School Discount @ ") + rate(field(districtRow, u"SD")) + u'%',
             QStringLiteral("School Penalty @ ") + rate(field(districtRow, u"SP")) + u'%'},
        };
        for (const auto &[discount, penalty] : rates) {
            rightAt(4000, discount, false);
            rightAt(8000, penalty, true);
        }
        p.PrintLine();
        rightAt(4000, QStringLiteral("Discount"), false);
        rightAt(6000, QStringLiteral("Face"), false);
        rightAt(8000, QStringLiteral("Penalty"), true);
        p.setFontUnderline(true);
        at(1000, QStringLiteral("Tax"), false);
        rightAt(4000, byDate(field(county, u"DiscDate")), false);
        rightAt(6000, byDate(field(county, u"FaceDate2")), false);
        rightAt(8000, byDate(field(county, u"LastDate")), false);
        at(8750, QStringLiteral("Paid @"), false);
        rightAt(W() - 1000, QStringLiteral("Amt Paid"), true);
        boldUnderline(false);
        down(100);

        // Counted from here for the whole table, so that the blank lines at the end match the rows
        // left out.
        m_omitted = 0;
        const QString cFlag = master.field(u"CPayFlag").toString();
        levy(QStringLiteral("County"), QStringLiteral("County"), cFlag);
        levy(QStringLiteral("Library"), QStringLiteral("C1Face"), cFlag);
        levy(ref.taxNames[0], QStringLiteral("C2Face"), cFlag);

        down(100);
        boldUnderline(true);
        rightAt(4000, byDate(field(districtRow, u"DiscDate")), false);
        rightAt(6000, byDate(field(districtRow, u"FaceDate2")), false);
        rightAt(8000, byDate(field(districtRow, u"LastDate")), true);
        boldUnderline(false);
        down(100);
        const QString tFlag = master.field(u"TPayFlag").toString();
        const QString bt = field(twpboro, u"BTFlag").toString().trimmed();
        // All three words are among the names that taxLine prints even at zero, so the
        // municipality's row is not dropped.
        levy(bt == QLatin1String("C")   ? QStringLiteral("City")
             : bt == QLatin1String("T") ? QStringLiteral("Township")
                                        : QStringLiteral("Borough"),
             QStringLiteral("Twp"), tFlag);
        // The levy S1Face goes with taxNames[1], and so on to 3; all of them follow the
        // municipality's pay flag.
        for (int n = 1; n <= 3; ++n)
            levy(ref.taxNames[n], QStringLiteral("S%1Face").arg(n), tFlag);
        p.PrintLine();

        const QString sFlag = master.field(u"SPayFlag").toString();
        // An "I" replaces the school's two rows with three instalments, each with its own due date
        // and its own pay flag.
        if (sFlag.trimmed() != QLatin1String("I")) {
            boldUnderline(true);
            rightAt(4000, byDate(field(districtRow, u"LateDiscDate")), false);
            rightAt(6000, byDate(field(districtRow, u"LateFaceDate2")), false);
            rightAt(8000, byDate(field(districtRow, u"LateLastDate")), true);
            boldUnderline(false);
            down(100);
            levy(QStringLiteral("School"), QStringLiteral("School"), sFlag);
            levy(d(u"S1TaxName"), QStringLiteral("Sch1Face"), sFlag);
        } else {
            for (int n = 1; n <= 3; ++n) {
                boldUnderline(true);
                const QString face = byDate(field(districtRow, QStringLiteral("LatePayment%1Date").arg(n)));
                if (n == 1) {
                    rightAt(6000, face, true);
                    if (d(u"Payment1Penalty") == QLatin1String("Y"))
                        rightAt(8000, byDate(field(districtRow, u"LateLastDate")), true);
                } else {
                    rightAt(6000, face, false);
                    rightAt(8000, byDate(field(districtRow, u"LateLastDate")), true);
                }
                boldUnderline(false);
                down(100);
                const core::Money t = paid(QStringLiteral("TPayment%1").arg(n));
                // Instalments have no discount column: the zero passed for it is not printed,
                // because the last argument is false. The amount paid at penalty is the
                // instalment's sum plus its penalty sum.
                taxLine(QStringLiteral("Sch Payment %1").arg(n), core::Money(),
                        amount(QStringLiteral("Payment%1").arg(n)), amount(QStringLiteral("PenPayment%1").arg(n)),
                        core::Money(), t, t + paid(QStringLiteral("TPenPayment%1").arg(n)),
                        master.field(QStringLiteral("Pay%1Flag").arg(n)).toString(), false);
                if (n < 3)
                    p.PrintLine();
            }
            // The instalments give up one of the blank lines owed. With no row left out the count
            // becomes -1, and the loop below then prints nothing.
            --m_omitted;
        }
        // Fills up for the rows left out, so the closing does not move up the page: with no
        // library levy and no third special, two blank lines are printed here.
        for (int i = 0; i < m_omitted; ++i)
            p.PrintLine();
        p.PrintLine();
        p.PrintLine();
    }

    // ---- Closing ----

    void closing()
    {
        p.setFontBold(true);
        // The owner's address and the left column both start at this whole twip.
        const double top = std::nearbyint(p.CurrentY());
        p.setCurrentY(top);
        const db::Recordset &owner = bill.address();
        const auto text = [&owner](QStringView col) { return field(owner, col).toString(); };
        const double ox = W() / 2 + 750;
        at(W() / 2 + 500, QStringLiteral("Owner Address:"), true);
        p.setFontBold(false);
        at(ox, text(u"Name"), true);
        // Blank parts are skipped so that the address closes up without gaps; the line with city,
        // state and zip code is printed in any case.
        for (const char16_t *col : {u"CoOwner", u"Addr1", u"Addr2"})
            if (!text(col).trimmed().isEmpty())
                at(ox, text(col), true);
        at(ox,
           text(u"City") + u' ' + text(u"State") + QStringLiteral("  ") + text(u"ZipCode") + u' ' + text(u"ZipCode2"),
           true);

        // Back up for the left column. The owner's address takes six lines at most, and the left
        // column uses six before its long sentence about the search fee, which runs across the
        // page and so clears the address.
        p.setCurrentY(top);
        p.setFontSize(10);
        p.setFontBold(true);
        at(1000, QStringLiteral("Requested by:"), true);
        p.setFontBold(false);
        at(1250, L.company, true);
        p.PrintLine();
        p.setFontBold(true);
        at(1000, QStringLiteral("Please reference Bill # on payment."), true);
        p.PrintLine();
        p.PrintLine();
        at(1000,
           QStringLiteral(
               "Please send a separate check for $________ for the search fee, unless already paid, and mail to:"),
           true);
        p.PrintLine();
        at(2500, d(u"Line1"), true);
        at(2500, d(u"Line2"), true);
        at(2500, d(u"Line3"), true);
        p.PrintLine();
        p.setFontSize(12);
        centred(QStringLiteral("THANK YOU!"));
        p.setFontSize(10);
        p.setFontBold(false);
        for (int i = 0; i < 5; ++i)
            p.PrintLine();

        const QString rule(56, u'_');
        const auto date = core::parseDate(L.certDate);
        // A date that cannot be parsed is printed as it was entered.
        const QString dateText = date ? core::shortDate(*date) : L.certDate;
        const double ruleWidth = p.TextWidth(rule);
        at(1000, rule, false);
        // The rule left its line open, so the date prints on the same line, raised by 60 to stand
        // clear of the underscores, and ends flush with the rule's right end.
        p.setCurrentY(p.CurrentY() - 60);
        at(1000 + ruleWidth - p.TextWidth(dateText), dateText, true);
        down(120);
        // Centres DATE under the date. With a rule 6000 wide, a date 800 wide and the word 400
        // wide, the date runs from 6200 to 7000 and the word starts at 6400, both centred on 6600.
        // It is worked out before the size changes below, since the widths depend on the font.
        const double dateX = 1000 + ruleWidth - p.TextWidth(dateText) / 2 - p.TextWidth(QStringLiteral("DATE")) / 2;
        // A collector's name too long for the room before DATE prints smaller, a blank
        // clear of it.
        const QString certified = QStringLiteral("Certified by: ") + d(u"Line1");
        p.setFontSize(report::sizeToFit(p, certified, dateX - 1000));
        at(1000, certified, false);
        // Back to 10 points, the size at which dateX was measured.
        p.setFontSize(10);
        at(dateX, QStringLiteral("DATE"), true);
    }

    DrawingSurface &p;
    const Letter &L;
    const Reference &ref;
    const Bill &bill;
    const db::Recordset &county, &districtRow, &twpboro;
    int m_omitted = 0;
};

} // namespace

// Only draws: it neither begins nor ends a document, and it leaves the printer with the font and
// position of the last line.
void drawLetter(DrawingSurface &printer, const Letter &letter)
{
    LetterPage(printer, letter).draw();
}

// Runs from 1 January of the tax year, or from today if that is earlier, to 31 December of the
// year after the later of the two years. Tax year 2024 on 10 March 2025 gives 1 January 2024 to 31
// December 2026. Anything but four digits, after trimming, gives a default range.
DateRange certificationDateRange(const QString &taxYear, const QDate &today)
{
    const QString year = taxYear.trimmed();
    bool digits = year.size() == 4;
    // Compared with 0 to 9 directly, so digits of other scripts are refused and toInt below gets
    // plain digits.
    for (const QChar ch : year)
        digits = digits && ch >= u'0' && ch <= u'9';
    if (!digits)
        return {};
    const int y = year.toInt();
    const QDate first = std::min(QDate(y, 1, 1), today);
    return {first, QDate(std::max(y, today.year()) + 1, 12, 31)};
}

} // namespace certification
