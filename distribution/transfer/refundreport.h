#pragma once

// The distributed refunds report: the refunds of one refund distribution, one
// six-line block each, then their count and total. Rows first, then the pages: a refund
// distribution holds a few refunds, gathered in one statement when the run is made, and
// every copy draws the same ones.

#include "billkind.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "reportpages.h"
#include "rowreader.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace transfer {

/// The title of the report window's boxes.
QString printRefundsTitle();
/// "There are no refunds to print."
QString noRefundsMessage();

/// A typed refund distribution number as the key and the header show it: a number in
/// two digits (5 gives 05), any other text as typed, empty text empty.
QString refundNumberText(const QString &typed);

/// One refund of the report.
struct DistributedRefund
{
    QString recnum;
    long long recnumId = 0;
    QString control, map, billNo;
    long long adjNo = 0;
    QString name, addr1, addr2, city, state, zipCode, zipCode2, reason;
    core::Money refund;
    QDate date;
};

/// The refunds of the key made of the tax year and the typed number.
struct DistributedRefunds
{
    QString number; ///< refundNumberText() of what was typed
    QString key;
    QList<DistributedRefund> refunds;
};

/// The refunds whose key is the tax year followed by refundNumberText(typed), in
/// receipt and payee order ("0" selects the pending ones).
DistributedRefunds distributedRefundRows(db::Connection &c, data::BillKind kind, const QString &taxYear,
                                         const QString &typed);

/// The bill field: the bill number right-justified in six, then "-" and the
/// adjustment number when there is one, in nine characters.
QString refundBillField(const QString &billNo, long long adjNo);

/// Draws the report on the frame from the reader's one section, whose head is the number
/// as the header shows it (its first page, the blocks with their page breaks, the count
/// and total). progress hears each refund as its block is reached.
void drawDistributedRefunds(report::PageFrame &frame, const data::DistrictContext &district, data::BillKind kind,
                            report::RowReader<QString, DistributedRefund> &refunds,
                            const std::function<void(const DistributedRefund &)> &progress = {});
/// The pages of refunds gathered before, through a report::GatheredReader.
void drawDistributedRefunds(report::PageFrame &frame, const data::DistrictContext &district, data::BillKind kind,
                            const DistributedRefunds &rows,
                            const std::function<void(const DistributedRefund &)> &progress = {});

/// The report's run, for its windows: the refunds of the typed distribution gathered
/// now (distributedRefundRows); noRefundsMessage() without one, else the pages
/// drawDistributedRefunds draws from them.
report::Pages distributedRefundPages(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                                     const QString &taxYear, const QString &typed,
                                     const std::function<void(const DistributedRefund &)> &progress = {});

} // namespace transfer
