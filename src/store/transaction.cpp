/*
 * Wraps one database transaction that also keeps snapshots of the record sets taking part. The
 * constructor makes sure the connection is live, begins the transaction and joins the given sets.
 * commit() ends it and drops the snapshots. rollback(), whether called directly, from a failed
 * commit or from the destructor, restores each snapshot. s_open counts the open transactions of
 * the process, and the engine is told each time one opens or closes, so the engine knows when it
 * can reconnect.
 */
#include "store/transaction.h"

#include "store/database.h"
#include "store/audittrail.h"
#include "store/engine.h"

#include <QSqlError>

Transaction::Transaction(std::initializer_list<RecordSet *> recordSets)
{
    QSqlDatabase db = Store::database();
    if (!Store::ensureConnected()) {
        m_error = db.lastError().text();
        m_failure = StoreFailure::Unreachable;
        return;
    }
    // A closed connection leaves m_active false, and the failure becomes Closed below.
    m_active = db.isOpen() && db.transaction();
    // A connection that ended just before the first statement is found out by
    // it: nothing has begun yet, so it begins again on a fresh connection.
    if (!m_active && db.isOpen() && classifyFailure(db.lastError(), db) == StoreFailure::Unreachable && Store::ensureConnected())
        m_active = db.transaction();
    // m_active is already true here, so setActive would return early; the count and the engine's
    // note are updated directly instead.
    if (m_active) {
        ++s_open;
        Store::engine().noteTransaction(true);
    }
    if (!m_active) {
        m_error = db.isOpen() ? db.lastError().text() : QStringLiteral("the database was closed");
        m_failure = db.isOpen() ? classifyFailure(db.lastError(), db) : StoreFailure::Closed;
        if (m_failure == StoreFailure::None)
            m_failure = StoreFailure::Other;
    }
    // Sets join even when the transaction did not begin, but rollback() only restores them while
    // it is active.
    for (RecordSet *recordSet : recordSets)
        join(recordSet);
}

Transaction::~Transaction()
{
    // After a commit m_active is false, so this does nothing.
    rollback();
}

void Transaction::join(RecordSet *recordSet)
{
    m_members.append({recordSet, recordSet->snapshot()});
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = Store::database();
    if (!db.commit()) {
        m_error = db.lastError().text();
        // Qt's commit error carries no result code of the engine; the connection has it.
        m_failure = classifyFailure(db.lastError(), db);
        if (m_failure == StoreFailure::None)
            m_failure = StoreFailure::Other;
        // rollback() still sees m_active true, so the database is rolled back and every joined set
        // gets its snapshot back.
        rollback();
        return false;
    }
    setActive(false);
    m_members.clear();
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    Store::database().rollback();
    setActive(false);
    // QPointer turns null when a set is destroyed first, so a deleted set is skipped.
    for (const Member &member : std::as_const(m_members))
        if (member.recordSet)
            member.recordSet->restore(member.snapshot);
    m_members.clear();
}

void Transaction::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    s_open += active ? 1 : -1;
    Store::engine().noteTransaction(active);
}

bool Transaction::record(const QString &action, const QString &code, const QString &details)
{
    if (!m_active)
        return false;
    if (AuditTrail::append(Store::database(), action, code, details, &m_error, &m_failure))
        return true;
    // m_error holds the audit trail's own text and keeps the cause after this prefix.
    m_error = QStringLiteral("the change could not be recorded in the audit trail: ") + m_error;
    return false;
}
