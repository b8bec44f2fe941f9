#pragma once

// The one signal committed writes send: a payment, void, refund, adjustment, address
// change or distribution announces what it changed once its transaction has
// committed (never for a write that rolled back). Windows that show such rows
// subscribe and read again.

#include "billkind.h"
#include "dbfwd.h"

#include <QObject>
#include <QString>

#include <functional>

namespace data {

/// What a committed write changed.
struct Change
{
    enum class What { Payment, Void, Refund, Adjustment, AddressChange, Distribution };
    What what = What::Payment;
    BillKind kind = BillKind::RealEstate;
    QString billNo; ///< the bill changed; empty where a write changes many (a distribution)
    QString recnum; ///< the receipt written or voided, where there is one
};

/// Where the notices come from.
class ChangeNotices : public QObject
{
    Q_OBJECT
public:
    static ChangeNotices &instance();

signals:
    void changed(const data::Change &change);

private:
    ChangeNotices() = default;
    friend void notifyChange(db::Connection &c, const Change &change);
};

/// Sends the notice once the transaction open on c has committed, or at once when none
/// is open. Called by the write itself, inside its transaction.
void notifyChange(db::Connection &c, const Change &change);

/// Calls f for every notice for as long as receiver lives.
QMetaObject::Connection onChange(QObject *receiver, std::function<void(const Change &)> f);

} // namespace data
