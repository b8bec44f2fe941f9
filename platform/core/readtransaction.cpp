#include "readtransaction.h"

#include "connection.h"

namespace db {

ReadTransaction::ReadTransaction(Connection &c) : m_c(c)
{
    if (c.inTransaction())
        return;
    c.begin(Connection::Access::ReadOnly);
    m_own = true;
    try {
        // The first statement of the transaction, as the server requires.
        if (c.engine() == Connection::Engine::PostgreSQL)
            c.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    } catch (...) {
        end();
        throw;
    }
}

ReadTransaction::~ReadTransaction()
{
    end();
}

void ReadTransaction::end() noexcept
{
    if (!m_own)
        return;
    m_own = false;
    // A commit, not a rollback: should a write have been nested inside after all, it is
    // not dropped without a word (the server has refused it already).
    try {
        m_c.commit();
    } catch (...) {
        m_c.rollback();
    }
}

} // namespace db
