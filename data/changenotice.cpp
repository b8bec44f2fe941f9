/*
 * Queues a copy of each change on the writing connection and, after its commit, emits it from one
 * shared object to the connected receivers.
 */
#include "changenotice.h"

#include "connection.h"

namespace data {

ChangeNotices &ChangeNotices::instance()
{
    static ChangeNotices notices;
    return notices;
}

void notifyChange(db::Connection &c, const Change &change)
{
    c.afterCommit([change] { emit ChangeNotices::instance().changed(change); });
}

QMetaObject::Connection onChange(QObject *receiver, std::function<void(const Change &)> f)
{
    return QObject::connect(&ChangeNotices::instance(), &ChangeNotices::changed, receiver, std::move(f));
}

} // namespace data
