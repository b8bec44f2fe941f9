#pragma once

// What a connection holds: its handle, how it was opened, its transaction and what it
// knows of a loss. Private to this library (database.cpp); nothing else includes it.

#include "connection.h"
#include "preparedstatement.h"
#include "textwidths.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace db {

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
    /// The open write's busy wait on a server: what is left, and what the server was told.
    bool waitCounted = false;
    std::chrono::milliseconds waitLeft{0}, waitSet{0};
    int depth = 0;
    bool rollbackOnly = false;
    /// The engine may have ended the open transaction by itself (a failed commit, or
    /// SQLite's own rollback at a full disk): its rollback opens the connection again.
    bool engineEnded = false;
    /// The failure that ended it, told again to a statement that would follow.
    std::unique_ptr<DbError> endedBy;
    /// The open write transaction's id on a server (null on a file, or for a read).
    Value xid;
    bool lost = false;
    /// Counts the opens: a statement prepared on an earlier one is gone with it.
    unsigned generation = 0;
    std::vector<std::function<void()>> afterCommit;
    /// Commits whose answer was lost, with what waits for them.
    struct UnknownCommit
    {
        Value xid;
        std::vector<std::function<void()>> pending;
    };
    std::vector<UnknownCommit> unknownCommits;
    /// prepared(): the statements by their text.
    std::unique_ptr<KeptStatements> kept;
    /// The widths of the text columns, checked before a statement writes (textwidths.h).
    std::unique_ptr<TextWidths> textWidths = std::make_unique<TextWidths>();
};

} // namespace db
