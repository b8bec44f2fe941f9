/*
 * Draws the coupon page of a bill through a DrawingSurface, taking its texts from the master,
 * bill, district and address rows that the caller has put into the BillRunState.
 * PrintInstalmentCoupons runs first and leaves the surface below its last line; the caller turns
 * that position into a new state.copyTop before PrintInstalmentInstructions frames its text there.
 * Both write their place on the page into state.lineY, and the second also writes state.tableTop.
 * Horizontal places come from couponLeft, so the boxes and the text centred in them stay in line.
 */
#include "coupons.h"

#include "rows.h"
#include "drawingsurface.h"
#include "publicfunctions.h"

#include <QLocale>

#include <cmath>

namespace taxbills {

namespace {

constexpr QStringView AmountPattern = u"$###,###,###.00";

/// A due date as "September 05, 2022"; a null date is empty.
QString longDate(const db::Value &date)
{
    const QDate d = date.toDate();
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMMM dd, yyyy")) : QString();
}

// A date as "09/05/2022", short enough for the first coupon's instalment line; a null date is
// empty. The C locale keeps the form the same whatever the workstation's settings are.
QString shortDateText(const db::Value &date)
{
    const QDate d = date.toDate();
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MM/dd/yyyy")) : QString();
}

/// An amount in the coupons' pattern; a null amount is empty, as a null date is.
QString amount(const db::Recordset &row, const QString &column)
{
    const db::Value value = row.field(column);
    return value.isNull() ? QString() : FormatNumber(value.toMoney(), AmountPattern);
}

/// Prints a line centred in coupon n in the current font.
void centred(DrawingSurface &p, int n, const QString &line)
{
    // The width is measured in the current font, so face, size and bold must be set before the
    // call. An empty line draws nothing but still moves Y down, which is how the blank rows of a
    // coupon are made.
    p.setCurrentX(couponLeft(n) + (CouponWidth - std::round(p.TextWidth(line))) / 2);
    p.PrintLine(line);
}

} // namespace

double couponLeft(int n)
{
    // With a gap of 400 between coupons the left edges are 700, about 4216.67 and about 7733.33.
    // The third coupon then ends at 10850, the right edge of the instruction frame (700 + 10150).
    return 700 + (n - 1) * (CouponWidth + 400);
}

QString fittedCouponName(const QString &name, const QString &face)
{
    SurfaceFont font;
    font.name = face;
    font.size = 8;
    QString fitted = name.trimmed();
    // The name is measured again after each cut, as letters differ in width. A blank name, or one
    // cut down to nothing, ends the loop as an empty string.
    while (!fitted.isEmpty() && std::round(surfaceTextWidth(font, fitted)) > CouponWidth)
        fitted.chop(1);
    return fitted;
}

void PrintInstalmentCoupons(DrawingSurface &p, BillRunState &state)
{
    const db::Recordset &master = state.masterRows;
    const db::Recordset &bill = state.billRow;
    const db::Recordset &district = state.districtRow;
    p.setCurrentY(state.copyTop);
    // The boxes start 1000 below the copy's top: a copyTop of 50 puts them from 1050 to 3650.
    state.lineY = int(p.CurrentY()) + 1000;
    p.setFontSize(10);
    for (int n = 1; n <= 3; ++n)
        p.Box(couponLeft(n), state.lineY, couponLeft(n) + CouponWidth, state.lineY + 2600);

    const QString billNo = master["BillNo"].toString();
    const QString control = master["District"].toString() + QStringLiteral("-") + master["Ward"].toString() +
                            QStringLiteral("-") + master["Control"].toString();
    // Fitted once for the three coupons, in the face the surface has now; the size of 8 must match
    // the one set before the name is printed below.
    const QString name = fittedCouponName(state.addressRow["Name"].toString(), p.FontName());
    for (int n = 1; n <= 3; ++n) {
        const QString due = longDate(district.field(QStringLiteral("LatePayment%1Date").arg(n)));
        // Y goes back to the top for each coupon, since the lines of the coupon before have moved
        // it down.
        p.setCurrentY(state.lineY + 50);
        p.setFontBold(true);
        centred(p, n, QStringLiteral("BILL # ") + billNo);
        centred(p, n, QString());
        centred(p, n, QStringLiteral("PAYMENT #%1").arg(n));
        p.setFontBold(false);
        centred(p, n, QStringLiteral("Due ") + due);
        centred(p, n, QStringLiteral("Face Amount ") + amount(bill, QStringLiteral("Payment%1").arg(n)));
        centred(p, n, QString());
        centred(p, n, QStringLiteral("Control #: ") + control);
        p.setFontSize(8);
        centred(p, n, name);
        p.setFontSize(10);
        centred(p, n, QString());
        // The first coupon names a last day for starting instalments; the second and third give
        // the penalty amount due after their date.
        if (n == 1) {
            p.setFontSize(9);
            centred(p, n, QStringLiteral("1st installment by ") + shortDateText(district["LatePayment1Date"]));
            centred(p, n, QStringLiteral("or none accepted by resolution!"));
            p.setFontSize(10);
        } else {
            centred(p, n, QStringLiteral("After ") + due);
            centred(p, n, QStringLiteral("Penalty @ ") + amount(bill, QStringLiteral("PenPayment%1").arg(n)));
        }
    }
}

void PrintInstalmentInstructions(DrawingSurface &p, BillRunState &state)
{
    p.setCurrentY(state.copyTop);
    p.setFontSize(12);
    state.lineY = state.copyTop;
    p.setCurrentY(state.lineY + 300);
    const QString lines[] = {
        QStringLiteral("Please use the upper portion of the bill if you are making a full payment of taxes."),
        QString(),
        QStringLiteral("If you are paying by installments, please use the coupons printed above"),
        QString(),
        QStringLiteral("and send only exact payments indicated on the coupon to your Tax Collector."),
    };
    for (const QString &line : lines) {
        // 5775 is the middle of the frame: 700 + 10150 / 2.
        p.setCurrentX(5775 - std::round(p.TextWidth(line)) / 2);
        p.PrintLine(line);
    }
    // Here tableTop is the bottom edge of the frame. It is known only after the lines are printed,
    // so the box is drawn last.
    state.tableTop = int(std::lround(p.CurrentY())) + 300;
    p.setCurrentX(700);
    p.setCurrentY(state.lineY);
    p.Box(700, state.lineY, 700 + 10150, state.tableTop);
}

} // namespace taxbills
