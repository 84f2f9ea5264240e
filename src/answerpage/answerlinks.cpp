/*
 * Keeps one-time answer links as rows of the "AnswerLink" table and turns them into Link values.
 * create checks that exactly one "Answer" row has the code, then stores a random hex id beside a
 * separate base64url secret; the token handed out is the two joined. find splits a token back at
 * kIdLength, reads the row by its id and compares the stored secret over its whole length. claim
 * writes a SHA-256 hash of the device key only into a row whose Device is still NULL, and isHeldBy
 * then checks that hash against a key. Driver failures reach callers through an optional Failure
 * filled by queryFailed.
 */
#include "answerpage/answerlinks.h"

#include "store/engine.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/random.h>

namespace AnswerLinks {

namespace {

// Asks getrandom again for whatever part a short read left unfilled, so the loop ends only once
// all count bytes are written.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(bytes.data() + filled, size_t(count - filled), 0);
        if (got > 0)
            filled += got;
    }
    return bytes;
}

// The text kept in the State column; create writes 'open' in its own SQL, and setState uses this
// for every state.
QString stateText(State state)
{
    switch (state) {
    case State::Open: return QStringLiteral("open");
    case State::Withdrawn: return QStringLiteral("withdrawn");
    case State::Done: return QStringLiteral("done");
    }
    return {};
}

// Any text other than "withdrawn" or "done", an empty or NULL column included, reads as Open.
State stateOf(const QString &text)
{
    if (text == u"withdrawn")
        return State::Withdrawn;
    if (text == u"done")
        return State::Done;
    return State::Open;
}

// The device key is kept only as the lowercase hex of its UTF-8 SHA-256, 64 characters long, which
// claim writes and both isHeldBy compare against.
QString deviceHash(const QString &deviceKey)
{
    return QString::fromLatin1(QCryptographicHash::hash(deviceKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Equal texts of equal length, looked at whole whatever differs first.
bool sameInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // A differing byte pair leaves some bit set in its XOR, and OR keeps it, so difference ends at
    // zero only when all bytes agree.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Expects the columns in kColumns' order: 0 Id, 1 Secret, 2 Code, 3 Expires, 4 Device, 5 State.
// The token is rebuilt as the id followed by the stored secret.
Link linkOf(const QSqlQuery &query)
{
    Link link;
    link.id = query.value(0).toString();
    link.token = link.id + query.value(1).toString();
    link.code = query.value(2).toString();
    link.expires = QDateTime::fromString(query.value(3).toString(), Qt::ISODate);
    // Marked UTC after parsing, so isUsable compares it with a UTC now.
    link.expires.setTimeSpec(Qt::UTC);
    link.device = query.value(4).toString();
    // Once any device hash is stored the link counts as claimed; NULL reads as an empty string.
    link.claimed = !link.device.isEmpty();
    link.state = stateOf(query.value(5).toString());
    return link;
}

// One column list for the INSERT and both SELECTs, so linkOf's fixed indexes match every query.
const QString kColumns = QStringLiteral("\"Id\", \"Secret\", \"Code\", \"Expires\", \"Device\", \"State\"");

}  // namespace

// Returns false whatever happened, so a bool function can end with return queryFailed(...);
// callers returning optional or lists ignore the value.
bool queryFailed(const QSqlQuery &query, QSqlDatabase db, Failure *failure)
{
    if (failure) {
        failure->cause = classifyFailure(query.lastError(), db);
        failure->words = query.lastError().text();
    }
    return false;
}

// 16 bytes make 24 base64 characters ending in "==", so dropping the padding leaves the 22 of
// kSecretLength.
QString randomBase64Url(int bytes)
{
    return QString::fromLatin1(randomBytes(bytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Two hex digits per byte: kIdLength / 2, 8 bytes, give the 16-digit id.
QString randomHex(int bytes)
{
    return QString::fromLatin1(randomBytes(bytes).toHex());
}

// Device is the only nullable column; NULL there means no device has claimed the link, which the
// WHERE in claim relies on.
bool ensureTable(QSqlDatabase db, Failure *failure)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"AnswerLink\" (\"Id\" TEXT NOT NULL PRIMARY KEY, "
                                   "\"Secret\" TEXT NOT NULL, \"Code\" TEXT NOT NULL, \"Expires\" TEXT NOT NULL, "
                                   "\"Device\" TEXT, \"State\" TEXT NOT NULL)")))
        return queryFailed(query, db, failure);
    return true;
}

std::optional<Link> create(QSqlDatabase db, const QString &code, int hours, Failure *failure)
{
    if (!ensureTable(db, failure))
        return std::nullopt;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"Answer\" WHERE \"Code\" = ?"));
    query.addBindValue(code);
    if (!query.exec() || !query.next()) {
        queryFailed(query, db, failure);
        return std::nullopt;
    }
    // The count must be exactly one: zero rows and duplicated codes are both refused as NoRow.
    if (query.value(0).toLongLong() != 1) {
        if (failure)
            *failure = {StoreFailure::NoRow, QStringLiteral("no answer sheet for the code")};
        return std::nullopt;
    }
    Link link;
    // An 8-byte hex id and a 16-byte secret, so the token is 16 + 22 = 38 characters,
    // kTokenLength.
    link.id = randomHex(kIdLength / 2);
    const QString secret = randomBase64Url(16);
    link.token = link.id + secret;
    link.code = code;
    // Hours below 1 are raised to 1: hours 0 or -5 expire 3600 seconds from now, hours 2 after
    // 7200.
    link.expires = QDateTime::currentDateTimeUtc().addSecs(qint64(std::max(hours, 1)) * 3600);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO \"AnswerLink\" (") + kColumns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, NULL, 'open')"));
    insert.addBindValue(link.id);
    insert.addBindValue(secret);
    insert.addBindValue(code);
    insert.addBindValue(link.expires.toString(Qt::ISODate));
    if (!insert.exec()) {
        queryFailed(insert, db, failure);
        return std::nullopt;
    }
    return link;
}

std::optional<Link> find(QSqlDatabase db, const QString &token, Failure *failure)
{
    // A token that is not exactly 38 characters is refused before the store is touched; like an
    // unknown id or a wrong secret, this leaves failure unset.
    if (token.size() != kTokenLength)
        return std::nullopt;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM \"AnswerLink\" WHERE \"Id\" = ?"));
    query.addBindValue(token.left(kIdLength));
    if (!query.exec()) {
        queryFailed(query, db, failure);
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    // The first 16 characters picked the row; the remaining 22 must match the stored secret.
    if (!sameInConstantTime(query.value(1).toString().toLatin1(), token.mid(kIdLength).toLatin1()))
        return std::nullopt;
    return linkOf(query);
}

// Strictly before expiry: at now equal to expires the link is no longer usable, and Withdrawn or
// Done links never are.
bool isUsable(const Link &link, const QDateTime &now)
{
    return link.state == State::Open && now < link.expires;
}

QList<Link> openLinks(QSqlDatabase db, Failure *failure)
{
    QList<Link> links;
    if (!ensureTable(db, failure))
        return links;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT ") + kColumns
                    + QStringLiteral(" FROM \"AnswerLink\" WHERE \"State\" = 'open' ORDER BY \"Expires\" DESC"))) {
        queryFailed(query, db, failure);
        return links;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The SQL keeps only 'open' rows; expired ones are dropped here against one shared now,
    // keeping the newest-expiry-first order.
    while (query.next()) {
        const Link link = linkOf(query);
        if (isUsable(link, now))
            links << link;
    }
    return links;
}

bool claim(QSqlDatabase db, const Link &link, const QString &deviceKey, Failure *failure)
{
    QSqlQuery query(db);
    // Device IS NULL lets only the first claim write: a later device's update matches no row. A
    // successful exec thus proves nothing, so the row is read back, which is true for the first
    // claimer and for a repeat by the same device.
    query.prepare(QStringLiteral("UPDATE \"AnswerLink\" SET \"Device\" = ? WHERE \"Id\" = ? AND \"Device\" IS NULL"));
    query.addBindValue(deviceHash(deviceKey));
    query.addBindValue(link.id);
    if (!query.exec())
        return queryFailed(query, db, failure);
    return isHeldBy(db, link, deviceKey, failure);
}

bool isHeldBy(QSqlDatabase db, const Link &link, const QString &deviceKey, Failure *failure)
{
    // An empty key never holds a link and is not looked up.
    if (deviceKey.isEmpty())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT \"Device\" FROM \"AnswerLink\" WHERE \"Id\" = ?"));
    query.addBindValue(link.id);
    if (!query.exec())
        return queryFailed(query, db, failure);
    // An unclaimed row reads Device as empty, whose length differs from the 64-character hash, so
    // the comparison fails.
    return query.next() && sameInConstantTime(query.value(0).toString().toLatin1(), deviceHash(deviceKey).toLatin1());
}

// Uses the Device value as read earlier, so a claim made after that read is not seen.
bool isHeldBy(const Link &link, const QString &deviceKey)
{
    return !deviceKey.isEmpty() && sameInConstantTime(link.device.toLatin1(), deviceHash(deviceKey).toLatin1());
}

// Only a failing exec counts as failure; an id that matches no row still returns true.
bool setState(QSqlDatabase db, const QString &id, State state, Failure *failure)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE \"AnswerLink\" SET \"State\" = ? WHERE \"Id\" = ?"));
    query.addBindValue(stateText(state));
    query.addBindValue(id);
    if (!query.exec())
        return queryFailed(query, db, failure);
    return true;
}

// The token follows "/a/" directly after base, so base should end without a slash.
QString address(const QString &base, const Link &link)
{
    return base + QStringLiteral("/a/") + link.token;
}

}  // namespace AnswerLinks
