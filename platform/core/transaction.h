#pragma once

// The scope guard of a write.

#include "connection.h"

#include <exception>

namespace db {

/// Scope guard of a write: rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_c(c), m_unwinding(std::uncaught_exceptions())
    {
        // A begin that fails is the write's first failure (on a server its first
        // statement): a write failed, whichever step of it did.
        try {
            m_c.begin();
        } catch (...) {
            ++s_failedWrites;
            throw;
        }
    }
    ~Transaction()
    {
        if (m_done)
            return;
        m_c.rollback();
        if (std::uncaught_exceptions() > m_unwinding)
            ++s_failedWrites;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        m_c.commit();
        m_done = true;
    }

    /// How many writes an error has rolled back on this thread, so far: an error report
    /// tells a failed write (nothing was written) from a failed read by it.
    static long long failedWrites() { return s_failedWrites; }

private:
    Connection &m_c;
    int m_unwinding;
    bool m_done = false;
    static inline thread_local long long s_failedWrites = 0;
};

} // namespace db
