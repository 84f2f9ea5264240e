#pragma once

#include "store/audittrail.h"

#include <QString>

namespace AuditTrailCsv {

// Writes every entry the filter lets through, oldest first, to path as
// UTF-8 CSV (RFC 4180) through the safe-replace routine: Seq, the UTC time,
// the solar date and local time, desk, user, action, code, details, hash.
// False with the cause in *error; *written is the number of entries.
bool write(const QString &path, const AuditTrail::Filter &filter, qint64 *written, QString *error);

}  // namespace AuditTrailCsv
