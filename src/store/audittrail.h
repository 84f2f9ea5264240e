#pragma once

#include "store/storefailure.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The audit trail: one row per change or outward action, appended in the
// same store and never updated. Each row holds a SHA-256 over the hash of
// the row before it and its own fields, so that a row edited or taken out
// afterwards breaks the chain at that row.
//
// The hash of row n is SHA-256 of: the previous row's hash as 64 lowercase
// hex characters (64 '0' for the first row), then for each of Seq, At, Desk,
// User, Action, Code and Details in that order: the field's UTF-8 length in
// decimal, ':', its UTF-8 bytes, '\n'. Seq is written in decimal.
namespace AuditTrail {

// What the trail records, as stored in the Action column.
namespace Action {
inline const QString Register = QStringLiteral("register");
inline const QString Details = QStringLiteral("details");
inline const QString Answer = QStringLiteral("answer");
inline const QString Score = QStringLiteral("score");
inline const QString Delete = QStringLiteral("delete");
inline const QString Backup = QStringLiteral("backup");
inline const QString Restore = QStringLiteral("restore");
inline const QString Theme = QStringLiteral("theme");
inline const QString Clinic = QStringLiteral("clinic");
inline const QString Export = QStringLiteral("export");
inline const QString Print = QStringLiteral("print");
inline const QString AnswerLink = QStringLiteral("answer-link");
QStringList all();
}  // namespace Action

struct Entry {
    qint64 seq = 0;
    QString at;  // UTC, ISO 8601 with milliseconds and a Z
    QString desk;
    QString user;
    QString action;
    QString code;
    QString details;
    QString hash;
};

// The hash an entry must hold after the entry whose hash is previous.
QString chainHash(const QString &previous, const Entry &entry);

// The host name this desk gives its entries.
QString deskName();

// Appends an entry on db inside the transaction its caller holds. False with
// the store's words (and the failure's kind when asked).
bool append(QSqlDatabase db, const QString &action, const QString &code, const QString &details, QString *error,
            StoreFailure *failure = nullptr);

// Appends an entry on the open store in a transaction of its own, trying
// again when another desk appended at the same moment.
bool record(const QString &action, const QString &code = {}, const QString &details = {}, QString *error = nullptr);

// Appends an entry to the database file at path, which no connection of
// this process has open (a file just restored in place), giving it the
// trail's table first when it has none.
bool recordInFile(const QString &path, const QString &action, const QString &code, const QString &details,
                  QString *error = nullptr);

// Whether db holds the trail's table.
bool hasTable(const QSqlDatabase &db);

// The outcome of checking the chain from the first entry to the last.
struct Verdict {
    bool whole = true;
    bool readFailed = false;
    qint64 entries = 0;
    qint64 brokenAt = 0;  // the Seq of the first entry found wrong
    QString why;          // in plain words, naming that entry
    QString lastHash;     // the hash of the last entry read
};
Verdict verify(QSqlDatabase db);

// Entries of the open store in order, narrowed by code (exact), action and
// UTC time range (either end may be invalid for open); row returning false stops.
struct Filter {
    QString code;
    QString action;
    QDateTime from;
    QDateTime to;  // exclusive
    bool newestFirst = false;
    int limit = 0;  // 0 for every entry
};
bool readEntries(const Filter &filter, const std::function<bool(const Entry &)> &row, QString *error);

}  // namespace AuditTrail
