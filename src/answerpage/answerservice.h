#pragma once

#include "answerpage/answerlinks.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// What the answer page does with a request, on the thread that owns the
// store's connection: finds the link, keeps it to the first device, shows the
// instructions, a statement or the end, and stores each answer as the
// subject moves on. The network side (AnswerServer) only parses and limits.
namespace AnswerPage {

struct Request
{
    QByteArray method;             // GET or POST
    QByteArray path;               // without the query
    QHash<QByteArray, QByteArray> query;  // decoded
    QHash<QByteArray, QByteArray> form;   // decoded POST fields
    QByteArray deviceKey;          // the cookie the page gave this device
    QString peer;                  // the client's address
    bool secure = false;           // came over TLS
};

struct Response
{
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // besides the security headers every response has
};

class Service
{
public:
    Service();

    Response handle(const Request &request);

    // Static files served beside the page: the style, the script, the fonts.
    void addStatic(const QByteArray &path, const QByteArray &contentType, const QByteArray &body);

    // Wrong links asked from one address before it is refused for a while.
    static constexpr int kTriesAllowed = 5;
    static constexpr int kBlockedMinutes = 10;

private:
    // The open link the request's path names, or none with the refusal to send.
    std::optional<AnswerLinks::Link> usableLink(const Request &request, Response *refusal);
    Response page(const Request &request);
    Response answer(const Request &request);
    bool blocked(const QString &peer, const QDateTime &now) const;
    void wrongLink(const QString &peer, const QDateTime &now);
    QString formToken(const QString &linkId, const QByteArray &deviceKey) const;

    bool ready(QString *error);

    QByteArray m_key;  // the forms' tokens are made with it; new at every start
    bool m_tableReady = false;
    struct Tries
    {
        int count = 0;
        QDateTime first;
        QDateTime blockedUntil;
    };
    QHash<QString, Tries> m_tries;
    QHash<QByteArray, QPair<QByteArray, QByteArray>> m_static;  // path: type, body
};

}  // namespace AnswerPage
