/*
 * Gives the shared receipts window the real-estate kind, and leaves it to the user whether a
 * distribution without receipts is made.
 */
#include "frmREDistributeReceipts.h"

#include "dialogs.h"

frmREDistributeReceipts::frmREDistributeReceipts() : DistributeReceiptsForm(data::BillKind::RealEstate) {}

bool frmREDistributeReceipts::distributeEmpty(data::TaxingBody body, const QString &dateText)
{
    const QString word = distribution::bodyWord(body);
    // The word for the body, such as COUNTY, stands twice in this question and once more in the
    // notice after a refusal.
    const int answer = MsgBox(QStringLiteral("There are no ") + word +
                                  QStringLiteral(" receipts available to be distributed up to ") + dateText +
                                  QStringLiteral(". You may have already distributed these receipts in a prior "
                                                 "distribution or there simply may not be any receipts to "
                                                 "distribute. Do you want to distribute ") +
                                  word + QStringLiteral(" receipts anyway?"),
                              mb::YesNo | mb::Information, QStringLiteral("Distribute Receiepts"));
    // Only Yes accepts the empty distribution; any other answer goes on to the notice and returns
    // false.
    if (answer == mb::Yes)
        return true;
    MsgBox(word + QStringLiteral(" receipts will NOT be distributed."), mb::OKOnly | mb::Exclamation,
           QStringLiteral("Distribute Receipts"));
    return false;
}
