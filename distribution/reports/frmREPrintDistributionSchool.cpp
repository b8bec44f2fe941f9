/*
 * Sets up the shared distribution report window for real-estate bills and the school, and adds an
 * upper-casing key handler to its number box.
 */
#include "frmREPrintDistributionSchool.h"

#include <QChar>

frmREPrintDistributionSchool::frmREPrintDistributionSchool()
    : DistributionReportForm(data::BillKind::RealEstate, data::TaxingBody::School,
                             QStringLiteral("Print School Distribution Report"))
{
    // The base constructor gives this box a tip on per-capita windows only.
    txtPrintDisbNum->setToolTip(QStringLiteral("Enter District"));
    txtPrintDisbNum->KeyPress = [this](int &keyAscii) { txtPrintDisbNum_KeyPress(keyAscii); };
}

void frmREPrintDistributionSchool::txtPrintDisbNum_KeyPress(int &keyAscii)
{
    // Codes outside 1 to 65535 do not fit one char16_t and pass unchanged; 97 (a) becomes 65 (A).
    if (keyAscii > 0 && keyAscii <= 0xFFFF)
        keyAscii = QChar(char16_t(keyAscii)).toUpper().unicode();
}
