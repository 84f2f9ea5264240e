#pragma once

#include "store/audittrail.h"

#include <QList>
#include <QString>

// The open store's audit trail as tests read it, oldest first.
QList<AuditTrail::Entry> auditEntries();
// Its entries of one action, oldest first.
QList<AuditTrail::Entry> auditEntries(const QString &action);
// The newest entry of action, or an empty entry (seq 0) when there is none.
AuditTrail::Entry lastAuditEntry(const QString &action);
