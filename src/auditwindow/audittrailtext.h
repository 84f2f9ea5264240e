#pragma once

#include <QString>

// How the audit trail's actions are named to the operator.
namespace AuditTrailText {

QString actionName(const QString &action);

}  // namespace AuditTrailText
