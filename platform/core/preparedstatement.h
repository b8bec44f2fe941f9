#pragma once

// A statement prepared once on a connection and run many times with new parameters.

#include "rows.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace db {

class Connection;
namespace odbc {
struct KeptResult;
}

class PreparedStatement
{
public:
    PreparedStatement(PreparedStatement &&) noexcept;
    PreparedStatement &operator=(PreparedStatement &&) noexcept;
    ~PreparedStatement();

    long long execute(const Params &params);
    Recordset query(const Params &params);

private:
    friend class Connection;
    PreparedStatement(Connection &c, void *stmt, QString sql);
    /// Throws a lost connection when the statement's connection was opened again since.
    void checkCurrent() const;
    void release() noexcept;
    Connection *m_connection = nullptr;
    void *m_stmt = nullptr;
    unsigned m_generation = 0;
    QString m_sql;
    size_t m_bound = 0; ///< parameters the statement has bound from its last run
    struct KeptResultDeleter
    {
        void operator()(odbc::KeptResult *r) const noexcept;
    };
    /// The columns of the last query run, bound to the statement for the next one.
    std::unique_ptr<odbc::KeptResult, KeptResultDeleter> m_result;
};

} // namespace db
