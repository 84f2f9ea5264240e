/*
 * Test helpers that read the open store's audit trail into a list through AuditTrail::readEntries,
 * filtered by action; the no-argument form passes a null action, and a failed read only logs a
 * warning.
 */
#include "support/audit.h"

#include <QtTest>

QList<AuditTrail::Entry> auditEntries()
{
    return auditEntries(QString());
}

QList<AuditTrail::Entry> auditEntries(const QString &action)
{
    QList<AuditTrail::Entry> entries;
    AuditTrail::Filter filter;
    filter.action = action;
    QString error;
    // Each entry is appended and the callback returns true. On a failed read the caller still gets
    // whatever entries arrived before it.
    if (!AuditTrail::readEntries(filter, [&](const AuditTrail::Entry &entry) { entries.append(entry); return true; },
                                 &error))
        qWarning("the audit trail could not be read: %s", qPrintable(error));
    return entries;
}

AuditTrail::Entry lastAuditEntry(const QString &action)
{
    const QList<AuditTrail::Entry> entries = auditEntries(action);
    // Entries come oldest first, so the last one is the newest; an empty list yields a default
    // Entry.
    return entries.isEmpty() ? AuditTrail::Entry{} : entries.constLast();
}
