#include "adjustform.h"

#include "dialogs.h"
#include "paymentinfo.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "windowdriver.h"

using adjustment::Icon;
using data::BillKind;

namespace {

int styleOf(Icon icon)
{
    switch (icon) {
    case Icon::None: return mb::OKOnly;
    case Icon::Exclamation: return mb::Exclamation;
    case Icon::Stop: return mb::Critical;
    }
    return mb::OKOnly;
}

} // namespace

QString AdjustForm::paymentInfo() const
{
    return m_kind == BillKind::RealEstate ? BuildREPaymentInfo(MainConnection, m_district, m_rows.master)
                                          : BuildPCPaymentInfo(MainConnection, m_district, m_rows.master);
}

void AdjustForm::showBill(const QString &billNo)
{
    Show();
    cmdClearScreen_Click();
    cboAction->setListIndex(0);
    // Six characters: the box's change rule looks the bill up.
    txtBillNo->setText(data::BillNumber(billNo));
}

void AdjustForm::cboAction_KeyPress(int &keyAscii)
{
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void AdjustForm::txtBillNo_KeyPress(int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void AdjustForm::txtBillNo_Change()
{
    if (txtBillNo->Text().trimmed() == QLatin1String("*"))
        txtBillNo->setText(QString());
    if (txtBillNo->Text().size() == 6)
        txtBillNo_LostFocus();
}

void AdjustForm::cmdPaymentInfo_Click()
{
    ButtonDown = true;
    PaymentInfoText = paymentInfo();
    if (!PaymentInfoText.trimmed().isEmpty())
        dialogs().longText(PaymentInfoText, QStringLiteral("Payment Information"));
    else
        MsgBox(QStringLiteral("There have been no payments made on this account"), mb::Information,
               QStringLiteral("Receive Payments"));
    reasonBox()->setFocus(Qt::OtherFocusReason);
    ButtonDown = false;
}

void AdjustForm::cmdPrintScreen_Click()
{
    // On the current printer; the flag stays as the mouse-down left it.
    print::printScreen(*this);
}

void AdjustForm::cmdQuery_Click()
{
    windows::open(windows::ToolWindow::TaxpayerQuery, m_kind);
}

void AdjustForm::cmdExit_Click()
{
    Unload();
}

void AdjustForm::cmdAccept_MouseDown()
{
    ButtonDown = true;
    AcceptDown = true;
}

void AdjustForm::showRefusal(const adjustment::Refusal &r)
{
    MsgBox(r.message, styleOf(r.icon), r.title);
    if (QWidget *focus = refusalFocus(r))
        focus->setFocus(Qt::OtherFocusReason);
}

std::optional<std::array<bool, 3>> AdjustForm::showPayments(const std::array<bool, 3> &bodyShown)
{
    PaymentInfoText = paymentInfo();
    if (!PaymentInfoText.trimmed().isEmpty())
        dialogs().longText(PaymentInfoText, QStringLiteral("Payment Information"));
    const data::PayFlags flags = data::PayFlags::of(m_rows.master);
    const std::array<bool, 3> settled = adjustment::settledBodies(m_kind, flags, bodyShown);
    if (settled[0] && settled[1] && settled[2]) {
        MsgBox(adjustment::paidInFullMessage(), mb::Exclamation, QStringLiteral("Adjust A Tax Bill"));
        cmdClearScreen_Click();
        return std::nullopt;
    }
    return settled;
}

void AdjustForm::resetAction(bool fromQuery)
{
    cboAction->setListIndex(-1);
    if (!AcceptDown)
        ButtonDown = false;
    if (!fromQuery)
        cboAction->setFocus(Qt::OtherFocusReason);
}
