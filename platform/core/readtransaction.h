#pragma once

#include "dbfwd.h"

namespace db {

/// Scope guard for a report or a file that lists rows: every read inside it sees the
/// database as of one moment (the first read), whatever other workstations commit
/// meanwhile, and it holds no lock that keeps them from committing.
///
/// PostgreSQL: a REPEATABLE READ, READ ONLY transaction. SQLite: a read transaction
/// on a database in write-ahead-log mode (the connection sets it when it opens): its
/// reads come from one snapshot while writers go on; the log cannot be emptied past
/// the snapshot until the guard ends.
///
/// Inside an open transaction (a report drawn by a write) it joins that transaction
/// and changes nothing. Nothing may be written inside the guard: the server refuses a
/// write in a read-only transaction.
class ReadTransaction
{
public:
    explicit ReadTransaction(Connection &c);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

    /// Ends the read at once (the destructor then does nothing).
    void end() noexcept;

private:
    Connection &m_c;
    bool m_own = false;
};

} // namespace db
