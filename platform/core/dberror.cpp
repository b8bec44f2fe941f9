/*
 * Turns a failed ODBC call into a DbError and sorts the failure by its diagnostics. check() passes
 * a bad return code to fail(), which reads the handle's records and throws them with the caller's
 * context. The questions about the kind of failure search the stored records at each call, so a
 * record added later changes their answers, while the what() text is a stored copy that must be
 * composed again.
 */
#include "dberror.h"
#include "odbc.h"

#include <sqlext.h>

#include <algorithm>
#include <string>

namespace db {

namespace odbc {

QList<Diagnostic> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<Diagnostic> out;
    if (!handle)
        return out;
    // ODBC numbers its records from 1 and answers SQL_NO_DATA past the last one, which ends the
    // loop.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len);
        if (!SQL_SUCCEEDED(rc))
            break;
        out.append({QString::fromUtf8(reinterpret_cast<char *>(state)), int(native),
                    QString::fromUtf8(reinterpret_cast<char *>(text))});
    }
    return out;
}

// Call it before anything else uses the handle: the next ODBC call on it replaces the diagnostics
// read here.
void fail(const QString &context, SQLSMALLINT type, SQLHANDLE handle)
{
    throw DbError(context, diagnostics(type, handle));
}

void check(SQLRETURN rc, const QString &context, SQLSMALLINT type, SQLHANDLE handle)
{
    // SQL_NO_DATA passes as no failure, so a caller that cares must look at rc itself.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(context, type, handle);
}

} // namespace odbc

static std::string composeMessage(const QString &context, const QList<Diagnostic> &d)
{
    QString s = context;
    // Both values go in with one arg() call, so a "%2" inside a driver's message is left as it is.
    for (const Diagnostic &x : d)
        s += QStringLiteral("\n[%1] %2").arg(x.state, x.text);
    return s.toStdString();
}

// m_what is composed from the members, as the parameter has been moved from by then; this needs
// m_context and m_diagnostics declared before m_what.
DbError::DbError(const QString &context, QList<Diagnostic> diagnostics)
    : std::runtime_error(std::string()), m_context(context), m_diagnostics(std::move(diagnostics)),
      m_what(composeMessage(m_context, m_diagnostics))
{
}

void DbError::markConnectionLost()
{
    if (isConnectionLost())
        return;
    // Appended last, so state() still gives the driver's own first state, HY000 for example.
    m_diagnostics.append({QStringLiteral("08S01"), 0, QStringLiteral("The connection to the database was lost.")});
    m_what = composeMessage(m_context, m_diagnostics);
}

QString DbError::state() const
{
    return m_diagnostics.isEmpty() ? QString() : m_diagnostics.first().state;
}

QString DbError::text() const
{
    QStringList lines;
    for (const Diagnostic &d : m_diagnostics)
        lines << d.text;
    return lines.join(QLatin1Char('\n'));
}

bool DbError::isBusy() const
{
    // The SQLite driver reports SQLITE_BUSY as the general state HY000 with SQLite's
    // own words; other drivers report a lock wait that ran out as HYT00.
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic &d) {
        return d.state == u"HYT00" || d.state == u"55P03" || d.state == u"40P01" || d.state == u"40001" ||
               d.text.contains(u"database is locked", Qt::CaseInsensitive);
    });
}

bool DbError::isStatementTimeout() const
{
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic &d) {
        // PostgreSQL also uses 57014 for a statement cancelled on request, so the message has to
        // tell the two apart.
        return d.state == u"57014" && d.text.contains(u"statement timeout");
    });
}

bool DbError::isTooLong() const
{
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(),
                       [](const Diagnostic &d) { return d.state == u"22001"; });
}

bool DbError::isConnectionLost() const
{
    // psqlODBC reports the server's own FATAL shutdown first (57P01 when it was stopped
    // or the session ended), then 08S01 for every later call on the dead connection.
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic &d) {
        return d.state.startsWith(u"08") || d.state == u"57P01" || d.state == u"57P02" || d.state == u"57P03";
    });
}

namespace {

/// Whether a diagnostic has the state, or SQLite's own words (its driver gives every
/// failure the general state HY000, with the engine's message).
bool anyIs(const QList<Diagnostic> &d, QStringView state, QStringView sqliteText)
{
    // SQLite's words count only under HY000: "disk I/O error" with another state matches only if
    // that state is the one asked for.
    return std::any_of(d.begin(), d.end(), [&](const Diagnostic &x) {
        return x.state == state || (x.state == u"HY000" && x.text.contains(sqliteText, Qt::CaseInsensitive));
    });
}

} // namespace

bool DbError::isDiskFull() const
{
    return anyIs(m_diagnostics, u"53100", u"database or disk is full");
}

bool DbError::isDiskError() const
{
    return anyIs(m_diagnostics, u"58030", u"disk I/O error");
}

bool DbError::isReadOnly() const
{
    return anyIs(m_diagnostics, u"25006", u"attempt to write a readonly database");
}

bool DbError::isOutOfMemory() const
{
    return anyIs(m_diagnostics, u"53200", u"out of memory");
}

QString DbError::diskReason() const
{
    // The first match wins, so a failure with records of both a full disk and a disk error is told
    // as a full disk.
    if (isDiskFull())
        return QStringLiteral("no space is left on the disk");
    if (isDiskError())
        return QStringLiteral("the disk reported an error");
    if (isReadOnly())
        return QStringLiteral("the file or its folder may not be written");
    return {};
}

void DbError::setPlace(const QString &place, bool server)
{
    m_place = place;
    m_placeIsServer = server;
}

// 08007 is also of class 08, so isConnectionLost() holds too; ask this first where the difference
// matters.
bool DbError::isCommitUnknown() const
{
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(),
                       [](const Diagnostic &d) { return d.state == u"08007"; });
}

} // namespace db
