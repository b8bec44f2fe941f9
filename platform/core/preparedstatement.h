#pragma once

// A statement prepared once on a connection and run many times with new parameters.

#include "rows.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <utility>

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

/// A statement the connection keeps (Connection::prepared), held with it: the
/// statement lasts as long as either holds it.
class KeptStatement
{
public:
    long long execute(const Params &params) { return m_statement->execute(params); }
    Recordset query(const Params &params) { return m_statement->query(params); }
    /// The statement: the same one at each prepared() of its text while it is kept.
    PreparedStatement &statement() const { return *m_statement; }

private:
    friend class Connection;
    explicit KeptStatement(std::shared_ptr<PreparedStatement> statement) : m_statement(std::move(statement)) {}
    std::shared_ptr<PreparedStatement> m_statement;
};

} // namespace db
