#pragma once

// What a connection holds: its handle, how it was opened, its transaction and what it
// knows of a loss. Private to this library (database.cpp); nothing else includes it.

#include "connection.h"
#include "dberror.h"
#include "preparedstatement.h"
#include "textwidths.h"

#include <QByteArray>
#include <QtGlobal>
#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class LockWatch;

/// prepared(): the statements by their text.
struct KeptStatements
{
    /// More texts than the program's windows run again and again: past it, the oldest go.
    static constexpr qsizetype Most = 64;
    QHash<QString, std::shared_ptr<PreparedStatement>> statements;
    std::deque<QString> order; ///< the texts, oldest first
};

struct Connection::State
{
    explicit State(Connection &connection) : q(connection) {}

    // The connection's own steps.
    /// Takes over a handle just opened, and sets the engine up (busy wait, journal).
    void connected(void *handle);
    void applyBusyWait();
    /// Runs f on the connection, opening a lost one again first; notes a loss f meets.
    template <typename F> auto guarded(F &&f) -> decltype(f());
    class WaitClock;
    /// Sets what is left of a write's busy wait as its lock timeout, or throws busy when
    /// nothing is left.
    void setWaitLeft();
    /// Notes where the database lies (place), once the connection is open.
    void findPlace();
    /// Throws the failure that ended the open transaction on the engine's side.
    void refuseEnded() const;
    void reopenIfLost();
    /// Notes a loss a failure shows, or that the connection's own state shows (the
    /// failure is then marked as one).
    void noteFailure(DbError &e) noexcept;
    /// Whether the driver says the connection is gone (SQL_ATTR_CONNECTION_DEAD).
    bool connectionDead() const noexcept;
    /// Looks up the commits whose outcome was not known, on the connection just opened
    /// again: runs what waited for those that committed, and for those that did not what
    /// waited to hear so.
    void settleUnknownCommits();
    /// The commit of transaction id lost its connection: returns when the server says it
    /// committed (what waited for it runs), else throws.
    void resolveLostCommit(const Value &id, const DbError &loss);

    Connection &q; ///< the connection this is the state of

    void *dbc = nullptr;
    unsigned getDataExtensions = 0; ///< the driver's SQL_GETDATA_EXTENSIONS
    Connection::Engine engine = Connection::Engine::None;
    QString connectionString;
    QString dsn, user, password; ///< when opened by name
    /// The folder of the database file, or the server's name: kept past a close, for the
    /// failure of the next open.
    QString place;
    bool placeIsServer = false;
    std::chrono::milliseconds busyWait = Connection::DefaultBusyWait;
    /// A write's BEGIN exchange on a server, made for the busy wait.
    QByteArray beginText;
    /// The open write's busy wait on a server: whether it is counted, what is left, and
    /// what the server was told.
    bool waitCounted = false;
    std::chrono::milliseconds waitLeft{0}, waitSet{0};
    int backend = 0; ///< the server's process of the session, taken with a write's BEGIN
    /// Counts how long a write's statement waits for locks while it runs (WaitClock).
    std::unique_ptr<LockWatch> lockWatch;
    /// The watch cancelled the last statement: its failure is told as busy.
    bool lockWaitRanOut = false;

    // The transaction and loss state, and the combinations that may hold between calls
    // (checkRules() checks them as each public call ends):
    //
    //   depth          0: no transaction (autocommit on). n > 0: n begins not yet ended;
    //                  only the outermost reaches the engine. depth > 0 needs a handle.
    //   rollbackOnly   the open transaction can only roll back (an inner level rolled
    //                  back, the engine ended it, the connection went); commit() then
    //                  rolls back and throws. Only while depth > 0.
    //   engineEnded    the engine has already ended the open transaction by itself
    //                  (SQLite's own rollback at a full disk, a failed commit): its
    //                  statements are refused and its rollback opens the connection
    //                  again. Only with rollbackOnly. endedBy, the failure to tell again,
    //                  only with engineEnded (it may be missing: no memory to keep it).
    //   xid            the open write's id on a server, taken with its BEGIN; null on a
    //                  file and for a read. Only while depth > 0, only on PostgreSQL.
    //   waitCounted    the open write's busy wait is counted (waitLeft, waitSet). Only
    //                  while depth > 0, only on PostgreSQL.
    //   afterCommit    what waits for the open transaction's commit. Empty at depth 0: a
    //                  commit runs it, a rollback or a close drops it.
    //   lost           the connection went. Outside a transaction the next call opens it
    //                  again first (dbc null: the last try failed; the next tries again).
    //                  Inside one its statements fail; rollbackOnly holds, and the
    //                  rollback leaves the reopening to the next call.
    //   generation     counts the opens; a statement prepared on another is gone.
    //   unknownCommits commits of a server whose answer the loss took, each with its id
    //                  and what waits for it. Any state: kept over a close and a reopen
    //                  of the same database (looked up once it is open), dropped by an
    //                  open of another.
    //
    // So never: rollbackOnly, engineEnded, endedBy, xid, waitCounted or afterCommit at
    // depth 0; engineEnded without rollbackOnly; a transaction without a handle; lost
    // inside a transaction that could still commit.
    int depth = 0;
    bool rollbackOnly = false;
    bool engineEnded = false;
    std::unique_ptr<DbError> endedBy;
    Value xid;
    bool lost = false;
    unsigned generation = 0;
    /// What waits for a commit, and what a commit whose answer was lost does once the
    /// server says it did not commit.
    struct Pending
    {
        std::function<void()> committed, aborted;
    };
    std::vector<Pending> afterCommit;
    struct UnknownCommit
    {
        Value xid;
        std::vector<Pending> pending;
    };
    std::vector<UnknownCommit> unknownCommits;

    /// Checks the rules above: asserted in a debug build, and in a build with
    /// TAX_CHECK_RULES (the sanitizer build) a broken one ends the program naming it.
    void checkRules() const
    {
        keep(depth >= 0, "depth >= 0");
        keep(depth > 0 ||
                 (!rollbackOnly && !engineEnded && !endedBy && xid.isNull() && !waitCounted && afterCommit.empty()),
             "nothing of a transaction at depth 0");
        keep(depth == 0 || dbc, "a transaction has a handle");
        keep(!engineEnded || rollbackOnly, "engineEnded only with rollbackOnly");
        keep(!endedBy || engineEnded, "endedBy only with engineEnded");
        keep((xid.isNull() && !waitCounted) || engine == Connection::Engine::PostgreSQL,
             "xid and waitCounted only on PostgreSQL");
        keep(!lost || depth == 0 || rollbackOnly, "lost inside a transaction only with rollbackOnly");
    }
    static void keep(bool holds, const char *rule)
    {
#ifdef TAX_CHECK_RULES
        if (!holds)
            qFatal("The connection's state broke a rule: %s", rule);
#else
        Q_ASSERT_X(holds, "Connection::State::checkRules", rule);
        Q_UNUSED(holds);
        Q_UNUSED(rule);
#endif
    }
    /// Checks the rules when a public call returns or throws.
    struct RulesKept
    {
        const State &s;
        ~RulesKept() { s.checkRules(); }
    };
    /// prepared(): the statements by their text.
    std::unique_ptr<KeptStatements> kept;
    /// The widths of the text columns, checked before a statement writes (textwidths.h).
    std::unique_ptr<TextWidths> textWidths = std::make_unique<TextWidths>();
};

} // namespace db
