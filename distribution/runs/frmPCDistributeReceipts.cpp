/*
 * Gives the shared receipts window the per-capita kind and colour, and answers an empty selection
 * with a notice and a refusal.
 */
#include "frmPCDistributeReceipts.h"

#include "dialogs.h"
#include "formcolours.h"

frmPCDistributeReceipts::frmPCDistributeReceipts() : DistributeReceiptsForm(data::BillKind::PerCapita)
{
    colourAll(windows::PerCapitaBack);
}

bool frmPCDistributeReceipts::distributeEmpty(data::TaxingBody body, const QString &dateText)
{
    MsgBox(QStringLiteral("There are no ") + distribution::bodyWord(body) +
               QStringLiteral(" receipts available to be distributed up to ") + dateText +
               QStringLiteral(". You may have already distributed these receipts in a prior distribution or "
                              "there simply may not be any receipts to distribute."),
           mb::OKOnly | mb::Information, QStringLiteral("Distribute Receiepts"));
    // No choice is offered here, so the answer is false for every body and date.
    return false;
}
