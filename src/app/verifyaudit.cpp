#include "app/verifyaudit.h"

#include "app/commandline.h"
#include "store/audittrail.h"
#include "store/database.h"

#include <QTextStream>

int VerifyAudit(const ProgramOptions &options)
{
    QString reason;
    if (!CommandLine::openForReading(options.database, &reason))
        return CommandLine::fail(reason);
    const AuditTrail::Verdict verdict = AuditTrail::verify(Store::database());
    const QString where = Store::storeDescription();
    Store::closeDatabase();
    if (verdict.readFailed)
        return CommandLine::fail(QStringLiteral("the audit trail of %1 could not be read: %2").arg(where, verdict.why));
    if (!verdict.whole) {
        QTextStream(stderr) << "audit trail of " << where << " is broken at entry " << verdict.brokenAt << ": "
                            << verdict.why << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "audit trail of " << where << " is whole: " << verdict.entries << " entries, last hash "
                        << verdict.lastHash << Qt::endl;
    return 0;
}
