#include "auditwindow/audittrailcsv.h"

#include "calendar/module7.h"
#include "store/safefile.h"

#include <QDateTime>

namespace AuditTrailCsv {

namespace {

// Quoted always; a field a spreadsheet would take for a formula starts with an apostrophe.
QByteArray field(const QString &text)
{
    QString value = text;
    if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()))
        value.prepend(QLatin1Char('\''));
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + value.toUtf8() + '"';
}

QString localSolar(const QString &utc)
{
    const QDateTime at = QDateTime::fromString(utc, Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    const QDateTime local = at.toLocalTime();
    return Module7::SolarDateText(local.date()) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

bool write(const QString &path, const AuditTrail::Filter &filter, qint64 *written, QString *error)
{
    *written = 0;
    if (const QString refused = SafeFile::refuseTarget(path); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    SafeFile::Writer file(path);
    if (!file.open()) {
        *error = file.errorText();
        return false;
    }
    // A byte order mark, so that spreadsheets read the Persian as UTF-8.
    QByteArray out = "\xEF\xBB\xBF" "Seq,At (UTC),Date and time,Desk,User,Action,Code,Details,Hash\r\n";
    bool wrote = true;
    QString readError;
    const bool read = AuditTrail::readEntries(
        filter,
        [&](const AuditTrail::Entry &entry) {
            out += QByteArray::number(entry.seq) + ',' + field(entry.at) + ',' + field(localSolar(entry.at)) + ','
                   + field(entry.desk) + ',' + field(entry.user) + ',' + field(entry.action) + ',' + field(entry.code)
                   + ',' + field(entry.details) + ',' + field(entry.hash) + "\r\n";
            ++*written;
            if (out.size() >= 256 * 1024) {
                wrote = file.write(out) == out.size();
                out.clear();
            }
            return wrote;
        },
        &readError);
    if (read && wrote)
        wrote = file.write(out) == out.size();
    if (!read) {
        *error = readError;
        return false;
    }
    if (!wrote || !file.finish() || !file.commit()) {
        *error = file.errorText();
        return false;
    }
    return true;
}

}  // namespace AuditTrailCsv
