#pragma once

#include "store/storefailure.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

#include <optional>

// One-time links that hand a registered subject's answer sheet to a phone or
// a tablet. They live in the store's table "AnswerLink" (made where it is
// missing), so that every desk and a headless server see the same links.
// A link is "<id><secret>": the id finds the row, the secret (128 random
// bits) is compared in constant time.
namespace AnswerLinks {

inline constexpr int kDefaultHours = 2;
inline constexpr int kIdLength = 16;      // hex digits
inline constexpr int kSecretLength = 22;  // base64url characters of 16 random bytes
inline constexpr int kTokenLength = kIdLength + kSecretLength;

enum class State { Open, Withdrawn, Done };

struct Link
{
    QString id;
    QString token;  // id and secret, as the link carries it
    QString code;
    QDateTime expires;  // UTC
    State state = State::Open;
    bool claimed = false;  // a device has opened it
    QString device;        // the hash of the key of the device that holds it
};

struct Failure
{
    StoreFailure cause = StoreFailure::None;
    QString words;  // the driver's, for the log
};

// Fills failure (when given) with the cause of the query's failure; false.
bool queryFailed(const QSqlQuery &query, QSqlDatabase db, Failure *failure);

// Random bytes from the system's generator, as base64url or hex.
QString randomBase64Url(int bytes);
QString randomHex(int bytes);

// Makes the table where it is missing.
bool ensureTable(QSqlDatabase db, Failure *failure);

// A new open link for the subject with this code, valid for hours; none when
// the code has no answer sheet (failure->cause NoRow) or the store fails.
std::optional<Link> create(QSqlDatabase db, const QString &code, int hours, Failure *failure);

// The link a token names, when its id is known and its secret matches.
// The table must exist (ensureTable).
std::optional<Link> find(QSqlDatabase db, const QString &token, Failure *failure);

// Whether the link is still usable at now.
bool isUsable(const Link &link, const QDateTime &now);

// The links not yet withdrawn, done or run out, newest first.
QList<Link> openLinks(QSqlDatabase db, Failure *failure);

// Gives the link to the device with this key (its hash is kept): true when
// the device holds it now (it was free, or is this device's already).
bool claim(QSqlDatabase db, const Link &link, const QString &deviceKey, Failure *failure);
bool isHeldBy(QSqlDatabase db, const Link &link, const QString &deviceKey, Failure *failure);
// The same from the link as it was read.
bool isHeldBy(const Link &link, const QString &deviceKey);

bool setState(QSqlDatabase db, const QString &id, State state, Failure *failure);

// The link's address on a server reached at base ("http://192.168.1.5:8480").
QString address(const QString &base, const Link &link);

}  // namespace AnswerLinks
