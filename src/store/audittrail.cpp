/*
 * Keeps an append-only audit table whose entries are chained by SHA-256. Each entry's hash covers
 * the previous entry's hash plus its own sequence number and fields, so changing or removing any
 * entry breaks every later hash. append reads the last entry, builds the next one and inserts it
 * inside the caller's transaction. record runs append on the program's database with retries, and
 * recordInFile runs it once on a separate SQLite file. verify walks the chain from entry 1,
 * recomputing each hash, and readEntries pages filtered entries to a callback.
 */
#include "store/audittrail.h"

#include "store/database.h"
#include "store/engine.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace AuditTrail {

QStringList Action::all()
{
    // All twelve action names.
    return {Register, Details, Answer, Score, Delete, Backup, Restore, Theme, Clinic, Export, Print, AnswerLink};
}

namespace {

// The "previous hash" of entry 1: 64 characters, the length of a SHA-256 hex digest. verify starts
// from the same value.
const QString kFirstPrevious(64, QLatin1Char('0'));

// Each field is written as its UTF-8 byte length, a colon, the bytes and a newline. So "ab"
// becomes "2:ab\n", and the fields "a","bc" and "ab","c" cannot hash alike.
void addField(QCryptographicHash &hash, const QString &field)
{
    const QByteArray bytes = field.toUtf8();
    hash.addData(QByteArray::number(bytes.size()));
    hash.addData(QByteArrayView(":", 1));
    hash.addData(bytes);
    hash.addData(QByteArrayView("\n", 1));
}

QString nowUtc()
{
    // This gives a UTC time with milliseconds in one fixed width. readEntries relies on that width
    // for its text comparisons.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// This always returns false, so callers can return it directly. A failure reported as None becomes
// Other, so record's retry test never sees an empty failure.
bool failed(const QSqlQuery &query, const QSqlDatabase &db, QString *error, StoreFailure *failure)
{
    if (error)
        *error = query.lastError().text();
    if (failure) {
        *failure = classifyFailure(query.lastError(), db);
        if (*failure == StoreFailure::None)
            *failure = StoreFailure::Other;
    }
    return false;
}

}  // namespace

// The previous hash goes in first, raw and without a length. The sequence number and six fields
// follow in a fixed order, and the entry's own hash is left out. The result is 64 lowercase hex
// characters, compared as text in verify.
QString chainHash(const QString &previous, const Entry &entry)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previous.toLatin1());
    addField(hash, QString::number(entry.seq));
    for (const QString *field : {&entry.at, &entry.desk, &entry.user, &entry.action, &entry.code, &entry.details})
        addField(hash, *field);
    return QString::fromLatin1(hash.result().toHex());
}

QString deskName()
{
    // The host name is read once per process and reused for every entry.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

bool hasTable(const QSqlDatabase &db)
{
    // An empty record is taken to mean the table is absent. The table's name is resolved through
    // the engine.
    return !db.record(Store::engineFor(db).tableName(db, QStringLiteral("AuditTrail"))).isEmpty();
}

// The caller must hold an open transaction, so the lock, the read of the last entry and the insert
// all commit together. With an empty table, seq starts at 0 and becomes 1, chained to
// kFirstPrevious. If the last row has Seq 41, the new entry gets 42 and is chained to that row's
// Hash.
bool append(QSqlDatabase db, const QString &action, const QString &code, const QString &details, QString *error,
            StoreFailure *failure)
{
    const Store::Engine &engine = Store::engineFor(db);
    QSqlQuery query(db);
    // Desks append one at a time, so that no two entries follow the same one.
    if (const QString lock = engine.chainLockStatement(); !lock.isEmpty() && !query.exec(lock))
        return failed(query, db, error, failure);
    if (!query.exec(QStringLiteral("SELECT \"Seq\", \"Hash\" FROM \"AuditTrail\" ORDER BY \"Seq\" DESC LIMIT 1")))
        return failed(query, db, error, failure);
    Entry entry;
    QString previous = kFirstPrevious;
    if (query.next()) {
        entry.seq = query.value(0).toLongLong();
        previous = query.value(1).toString();
    }
    // The last-entry result is released before the same query object is prepared again for the
    // insert.
    query.finish();
    entry.seq += 1;
    entry.at = nowUtc();
    entry.desk = deskName();
    entry.user = engine.actingUser(db);
    entry.action = action;
    entry.code = code;
    entry.details = details;
    entry.hash = chainHash(previous, entry);
    query.prepare(QStringLiteral("INSERT INTO \"AuditTrail\" (\"Seq\", \"At\", \"Desk\", \"User\", \"Action\", \"Code\", "
                                 "\"Details\", \"Hash\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(entry.seq);
    // An empty text is stored empty, never as NULL.
    for (const QString &value : {entry.at, entry.desk, entry.user, entry.action, entry.code, entry.details, entry.hash})
        query.addBindValue(value.isNull() ? QStringLiteral("") : value);
    if (!query.exec())
        return failed(query, db, error, failure);
    return true;
}

// In read-only mode this returns false without a warning, leaving *error untouched. Each attempt
// opens a fresh transaction. Only Duplicate and Busy failures are retried, up to five attempts in
// all; any other failure, or a transaction that will not start, ends the loop at once.
bool record(const QString &action, const QString &code, const QString &details, QString *error)
{
    // Another desk's entry taken at the same moment makes ours a duplicate or busy: a fresh try follows it.
    constexpr int kTries = 5;
    // A reader beside a running program writes nothing, its trail included.
    if (Store::isReadOnly())
        return false;
    QString why;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        Transaction transaction;
        if (!transaction.isActive()) {
            why = transaction.errorText();
            break;
        }
        StoreFailure failure = StoreFailure::None;
        if (append(Store::database(), action, code, details, &why, &failure)) {
            if (transaction.commit())
                return true;
            why = transaction.errorText();
            failure = transaction.failure();
        }
        if (failure != StoreFailure::Duplicate && failure != StoreFailure::Busy)
            break;
    }
    // Outward actions (a print, an export) are done already: the entry that failed is told to the log.
    qWarning("audit trail: %s could not be recorded: %s", qPrintable(action), qPrintable(why));
    if (error)
        *error = why;
    return false;
}

bool recordInFile(const QString &path, const QString &action, const QString &code, const QString &details,
                  QString *error)
{
    // A connection name of its own, so this file never takes over the program's default
    // connection.
    const QString name = QStringLiteral("quorvel-audit-file");
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
            // The upgrade statements bring the file's schema up to date, so an older file gets the
            // table before the append.
            Store::execEach(db, Store::upgradeStatements());
            if (!db.transaction())
                why = db.lastError().text();
            else if (!append(db, action, code, details, &why))
                db.rollback();
            else if (!db.commit())
                why = db.lastError().text();
            db.close();
        } else {
            why = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Success is judged only by an empty reason. There is no retry here, since this file has one
    // writer.
    if (why.isEmpty())
        return true;
    qWarning("audit trail: %s could not be recorded in %s: %s", qPrintable(action), qPrintable(path), qPrintable(why));
    if (error)
        *error = why;
    return false;
}

// Entries must run 1, 2, 3 and so on, each chained to the one before; the walk stops at the first
// break. For rows 1, 2 and 5, the row 5 arrives when 3 is expected, and the report says entries 3
// to 4 are missing. A repeated 2 arrives when 3 is expected and is reported as out of order. For
// an intact chain, lastHash ends as the last entry's hash, or kFirstPrevious when the table is
// empty.
Verdict verify(QSqlDatabase db)
{
    Verdict verdict;
    verdict.lastHash = kFirstPrevious;
    if (!hasTable(db))
        return verdict;  // a file from before the trail: nothing to break
    QSqlQuery query(db);
    // Forward-only reading suits a single pass over a table that may be long.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT \"Seq\", \"At\", \"Desk\", \"User\", \"Action\", \"Code\", \"Details\", "
                                   "\"Hash\" FROM \"AuditTrail\" ORDER BY \"Seq\""))) {
        verdict.whole = false;
        verdict.readFailed = true;
        verdict.why = query.lastError().text();
        return verdict;
    }
    qint64 expected = 1;
    while (query.next()) {
        Entry entry;
        entry.seq = query.value(0).toLongLong();
        entry.at = query.value(1).toString();
        entry.desk = query.value(2).toString();
        entry.user = query.value(3).toString();
        entry.action = query.value(4).toString();
        entry.code = query.value(5).toString();
        entry.details = query.value(6).toString();
        entry.hash = query.value(7).toString();
        ++verdict.entries;
        if (entry.seq != expected) {
            verdict.whole = false;
            verdict.brokenAt = entry.seq;
            verdict.why = entry.seq > expected
                              ? QStringLiteral("entry %1 follows entry %2: entries %3 to %4 are missing")
                                    .arg(entry.seq).arg(expected - 1).arg(expected).arg(entry.seq - 1)
                              : QStringLiteral("entry %1 is out of order after entry %2").arg(entry.seq).arg(expected - 1);
            return verdict;
        }
        if (chainHash(verdict.lastHash, entry) != entry.hash) {
            verdict.whole = false;
            verdict.brokenAt = entry.seq;
            verdict.why = QStringLiteral("entry %1 does not match its hash: it or the entry before it was changed")
                              .arg(entry.seq);
            return verdict;
        }
        verdict.lastHash = entry.hash;
        ++expected;
    }
    // An error after the loop means the read stopped partway, not that the chain is broken.
    if (query.lastError().isValid()) {
        verdict.whole = false;
        verdict.readFailed = true;
        verdict.why = query.lastError().text();
    }
    return verdict;
}

bool readEntries(const Filter &filter, const std::function<bool(const Entry &)> &row, QString *error)
{
    QStringList conditions;
    QStringList bindings;
    // Placeholders are numbered in the order they are bound. With code and from set, the clause
    // reads "Code" = ?1 AND "At" >= ?2.
    auto bind = [&](const QString &condition, const QString &value) {
        bindings << value;
        conditions << condition.arg(bindings.size());
    };
    if (!filter.code.isEmpty())
        bind(QStringLiteral("\"Code\" = ?%1"), filter.code);
    if (!filter.action.isEmpty())
        bind(QStringLiteral("\"Action\" = ?%1"), filter.action);
    // Stored times are ISO 8601 in UTC of one width, so text order is time order.
    if (filter.from.isValid())
        bind(QStringLiteral("\"At\" >= ?%1"), filter.from.toUTC().toString(Qt::ISODateWithMs));
    if (filter.to.isValid())
        bind(QStringLiteral("\"At\" < ?%1"), filter.to.toUTC().toString(Qt::ISODateWithMs));
    QString sql = QStringLiteral("SELECT \"Seq\", \"At\", \"Desk\", \"User\", \"Action\", \"Code\", \"Details\", \"Hash\" "
                                 "FROM \"AuditTrail\"");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += filter.newestFirst ? QStringLiteral(" ORDER BY \"Seq\" DESC") : QStringLiteral(" ORDER BY \"Seq\"");
    // The limit is added only when it is positive, and is written as a plain number.
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    if (!Store::ensureConnected()) {
        if (error)
            *error = Store::database().lastError().text();
        return false;
    }
    const Store::ReadEnd end = Store::engine().readRows(
        sql, bindings,
        [&](const Store::RowValues &values) {
            Entry entry;
            entry.seq = values.text(0).toLongLong();
            entry.at = values.text(1);
            entry.desk = values.text(2);
            entry.user = values.text(3);
            entry.action = values.text(4);
            entry.code = values.text(5);
            entry.details = values.text(6);
            entry.hash = values.text(7);
            return row(entry);
        },
        error);
    // Any end other than Failed counts as success, including an end that the callback may have
    // caused.
    return end != Store::ReadEnd::Failed;
}

}  // namespace AuditTrail
