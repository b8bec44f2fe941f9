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

const QString AdjustTitle = QStringLiteral("Adjust Tax Bill");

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

bool AdjustForm::fromQuery() const
{
    return m_kind == BillKind::RealEstate ? REFromQuery : PCFromQuery;
}

QString AdjustForm::paymentInfo() const
{
    return m_kind == BillKind::RealEstate ? BuildREPaymentInfo(MainConnection, m_district, m_rows.master)
                                          : BuildPCPaymentInfo(MainConnection, m_district, m_rows.master);
}

void AdjustForm::showBill(const QString &billNo)
{
    Show();
    cmdClearScreen_Click();
    // A query hands its bill over with no action chosen; the scan chooses the adjustment.
    if (!fromQuery())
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
    const QString history = paymentInfo();
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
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
    const QString history = paymentInfo();
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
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

bool AdjustForm::lookUpBill()
{
    ButtonDown = true;
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
    ButtonDown = false;
    NextAdjNo = 1;
    m_rows = adjustment::readBillRows(MainConnection, m_kind, txtBillNo->Text());
    if (!m_rows.found()) {
        MsgBox(QStringLiteral("Bill Number Not On File"), mb::Exclamation, AdjustTitle);
        cmdClearScreen_Click();
        return false;
    }
    FillBillFields(m_rows.master, false);
    const bool adjusted = m_rows.master.field(u"AdjFlag").toString() == QLatin1String("A");
    const bool moved = m_rows.master.field(u"CAddrFlag").toString() == QLatin1String("A");
    if (adjusted || moved)
        MsgBox(adjusted ? QStringLiteral("Original Bill Before Adjustment") : QStringLiteral("Original Bill Before Address Change"), mb::OKOnly,
               AdjustTitle);
    // Each flag's rows are checked as their replay comes up: the snapshots are shown
    // before a missing address row stops the lookup.
    const auto stop = [this](data::Integrity found) {
        if (m_rows.integrity != found)
            return false;
        MsgBox(data::integrityMessage(found), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        Unload();
        return true;
    };
    if (stop(data::Integrity::IncompleteAdjustment))
        return false;
    if (adjusted) {
        db::Recordset rows = m_rows.snapshots;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            FillBillFields(rows, true);
            NextAdjNo = int(rows.field(u"AdjNo").toInt()) + 1;
            MsgBox(QStringLiteral("Adjustment Encountered"), mb::OKOnly, AdjustTitle);
        }
    }
    if (stop(data::Integrity::IncompleteAddress))
        return false;
    if (moved) {
        db::Recordset rows = m_rows.addresses;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            FillAddressFields(rows);
            MsgBox(QStringLiteral("Address Change Encountered"), mb::OKOnly, AdjustTitle);
        }
    }
    m_stamp = adjustment::stampOf(m_rows);
    return true;
}
