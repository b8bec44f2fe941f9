#include "windowdriver.h"

#include <QHash>

namespace windows {

namespace {

template <class W, class F> struct Registry
{
    QHash<int, F> entries;
    static int key(W w, data::BillKind kind) { return int(w) * 2 + (kind == data::BillKind::PerCapita ? 1 : 0); }
    const F *find(W w, data::BillKind kind) const
    {
        auto it = entries.constFind(key(w, kind));
        return it == entries.constEnd() ? nullptr : &it.value();
    }
    void set(W w, data::BillKind kind, F f)
    {
        if (f)
            entries.insert(key(w, kind), std::move(f));
        else
            entries.remove(key(w, kind));
    }
};

Registry<BillWindow, KeyEntry> &bills()
{
    static Registry<BillWindow, KeyEntry> r;
    return r;
}

Registry<ReceiptWindow, KeyEntry> &receipts()
{
    static Registry<ReceiptWindow, KeyEntry> r;
    return r;
}

Registry<ToolWindow, Opener> &tools()
{
    static Registry<ToolWindow, Opener> r;
    return r;
}

QHash<int, CommentsEntry> &commentsWindows()
{
    static QHash<int, CommentsEntry> r;
    return r;
}

QHash<int, NumberEntry> &distributionReports()
{
    static QHash<int, NumberEntry> r;
    return r;
}

QHash<int, DateRangeEntry> &adjustmentReports()
{
    static QHash<int, DateRangeEntry> r;
    return r;
}

QHash<int, BatchEntry> &lateBillingTaxBills()
{
    static QHash<int, BatchEntry> r;
    return r;
}

int kindKey(data::BillKind kind)
{
    return kind == data::BillKind::PerCapita ? 1 : 0;
}

int reportKey(data::BillKind kind, data::TaxingBody body)
{
    return int(body) * 2 + (kind == data::BillKind::PerCapita ? 1 : 0);
}

} // namespace

bool has(BillWindow window, data::BillKind kind)
{
    return bills().find(window, kind) != nullptr;
}

bool has(ReceiptWindow window, data::BillKind kind)
{
    return receipts().find(window, kind) != nullptr;
}

bool has(ToolWindow window, data::BillKind kind)
{
    return tools().find(window, kind) != nullptr;
}

bool showBill(BillWindow window, data::BillKind kind, const QString &billNo, bool fromQuery)
{
    // A copy: the entry may replace the registrations while it runs.
    const KeyEntry *f = bills().find(window, kind);
    if (!f)
        return false;
    const KeyEntry show = *f;
    show(billNo, fromQuery);
    return true;
}

bool showReceipt(ReceiptWindow window, data::BillKind kind, const QString &recnum, bool fromQuery)
{
    const KeyEntry *f = receipts().find(window, kind);
    if (!f)
        return false;
    const KeyEntry show = *f;
    show(recnum, fromQuery);
    return true;
}

bool open(ToolWindow window, data::BillKind kind)
{
    const Opener *f = tools().find(window, kind);
    if (!f)
        return false;
    const Opener o = *f;
    o();
    return true;
}

bool hasComments(data::BillKind kind)
{
    return commentsWindows().contains(kindKey(kind));
}

bool openComments(data::BillKind kind, const CommentsBill &bill)
{
    const auto it = commentsWindows().constFind(kindKey(kind));
    if (it == commentsWindows().constEnd())
        return false;
    const CommentsEntry show = it.value();
    show(bill);
    return true;
}

DrivenReport printDistributionReport(data::BillKind kind, data::TaxingBody body, int number, Batch batch)
{
    const auto it = distributionReports().constFind(reportKey(kind, body));
    if (it == distributionReports().constEnd())
        return DrivenReport::NoWindow;
    const NumberEntry print = it.value();
    return print(number, batch);
}

void setDistributionReport(data::BillKind kind, data::TaxingBody body, NumberEntry print)
{
    if (print)
        distributionReports().insert(reportKey(kind, body), std::move(print));
    else
        distributionReports().remove(reportKey(kind, body));
}

DrivenReport printAdjustmentReport(data::BillKind kind, QDate start, QDate end, Batch batch)
{
    const auto it = adjustmentReports().constFind(kindKey(kind));
    if (it == adjustmentReports().constEnd())
        return DrivenReport::NoWindow;
    const DateRangeEntry print = it.value();
    return print(start, end, batch);
}

DrivenReport printLateBillingTaxBills(data::BillKind kind, Batch batch)
{
    const auto it = lateBillingTaxBills().constFind(kindKey(kind));
    if (it == lateBillingTaxBills().constEnd())
        return DrivenReport::NoWindow;
    const BatchEntry print = it.value();
    return print(batch);
}

void setLateBillingTaxBills(data::BillKind kind, BatchEntry print)
{
    if (print)
        lateBillingTaxBills().insert(kindKey(kind), std::move(print));
    else
        lateBillingTaxBills().remove(kindKey(kind));
}

void setAdjustmentReport(data::BillKind kind, DateRangeEntry print)
{
    if (print)
        adjustmentReports().insert(kindKey(kind), std::move(print));
    else
        adjustmentReports().remove(kindKey(kind));
}

void setBillWindow(BillWindow window, data::BillKind kind, KeyEntry show)
{
    bills().set(window, kind, std::move(show));
}

void setReceiptWindow(ReceiptWindow window, data::BillKind kind, KeyEntry show)
{
    receipts().set(window, kind, std::move(show));
}

void setToolWindow(ToolWindow window, data::BillKind kind, Opener open)
{
    tools().set(window, kind, std::move(open));
}

void setCommentsWindow(data::BillKind kind, CommentsEntry show)
{
    if (show)
        commentsWindows().insert(kindKey(kind), std::move(show));
    else
        commentsWindows().remove(kindKey(kind));
}

void clearRegistrations()
{
    commentsWindows().clear();
    bills().entries.clear();
    receipts().entries.clear();
    tools().entries.clear();
    distributionReports().clear();
    adjustmentReports().clear();
    lateBillingTaxBills().clear();
}

} // namespace windows
