/*
 * Turns each parsed request into a response. handle routes by method and path: exact static paths
 * for GET, the page (GET) and the answer (POST) for paths under /a/, and 404 or 405 for anything
 * else. The page and the answer both start with usableLink, which checks the peer's block,
 * connects to the store, makes the link table once and finds the link by its token, counting
 * unknown tokens against the peer's address. page claims the link for the first device, setting a
 * cookie when needed, and shows the instructions, a statement or the thanks. answer checks the
 * form token, stores the choice and answers with a 303 to the page to show next.
 */
#include "answerpage/answerservice.h"

#include "answerpage/answerlinks.h"
#include "answerpage/answerpages.h"
#include "answerpage/answerpagetext.h"
#include "answerpage/answersheet.h"
#include "causes/causes.h"
#include "store/database.h"

#include <QCryptographicHash>
#include <QSqlError>

namespace AnswerPage {

namespace {

// The content type stays at Response's default, text/html.
Response html(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.body = body;
    return response;
}

Response refused(int status, const QString &why)
{
    return html(status, AnswerPages::refusal(why));
}

// No body; the browser follows Location, a path on this server, with a GET.
Response seeOther(const QByteArray &location)
{
    Response response;
    response.status = 303;
    response.headers.append(QPair<QByteArray, QByteArray>("Location", location));
    return response;
}

// The store's failure as the page says it; its words go to the error output.
Response storeFailed(const AnswerLinks::Failure &failure)
{
    // A missing row means the sheet is gone for good, so 410 and nothing is logged; every other
    // cause is a 503.
    if (failure.cause == StoreFailure::NoRow)
        return refused(410, AnswerPageText::NoSheet);
    Causes::logDetail(QStringLiteral("answer page"), failure.words);
    return refused(503, AnswerPageText::NotStored);
}

// -1 for an absent, empty or non-numeric field, so callers' "< 1" tests also cover a missing item.
// For example, "7" gives 7 and "x" gives -1.
int itemOf(const QByteArray &text)
{
    bool ok = false;
    const int item = text.toInt(&ok);
    return ok ? item : -1;
}

}  // namespace

// A fresh random key each time a Service is made, so form tokens from an earlier run no longer
// match.
Service::Service() : m_key(AnswerLinks::randomHex(32).toLatin1()) {}

void Service::addStatic(const QByteArray &path, const QByteArray &contentType, const QByteArray &body)
{
    m_static.insert(path, {contentType, body});
}

// Bound to both the link and the device: SHA-256 of key, link id and device key joined by
// newlines, cut to its first 32 hex digits. A form taken to another link or device does not match.
QString Service::formToken(const QString &linkId, const QByteArray &deviceKey) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(m_key + '\n' + linkId.toLatin1() + '\n' + deviceKey, QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

// The block counts only while blockedUntil is set and still ahead of now.
bool Service::blocked(const QString &peer, const QDateTime &now) const
{
    const auto found = m_tries.constFind(peer);
    return found != m_tries.cend() && found->blockedUntil.isValid() && now < found->blockedUntil;
}

void Service::wrongLink(const QString &peer, const QDateTime &now)
{
    // The count runs in a window of kBlockedMinutes from the first wrong try and restarts once
    // that window has passed. For example, five wrong links within ten minutes block the address
    // for ten minutes from the fifth.
    Tries &tries = m_tries[peer];
    if (!tries.first.isValid() || tries.first.secsTo(now) > kBlockedMinutes * 60) {
        tries.count = 0;
        tries.first = now;
    }
    if (++tries.count >= kTriesAllowed)
        tries.blockedUntil = now.addSecs(kBlockedMinutes * 60);
}

Response Service::handle(const Request &request)
{
    // Only GET and POST get past here; any other method gets 405 with an Allow header.
    if (request.method != "GET" && request.method != "POST") {
        Response response = refused(405, AnswerPageText::NotAllowed);
        response.headers.append(QPair<QByteArray, QByteArray>("Allow", "GET, POST"));
        return response;
    }
    // Static files match the whole path exactly, are served only to GET, and are checked before
    // the /a/ prefix.
    if (const auto found = m_static.constFind(request.path); found != m_static.cend()) {
        if (request.method != "GET")
            return refused(405, AnswerPageText::NotAllowed);
        Response response;
        response.contentType = found->first;
        response.body = found->second;
        return response;
    }
    if (!request.path.startsWith("/a/"))
        return refused(404, AnswerPageText::NotFound);
    return request.method == "GET" ? page(request) : answer(request);
}

// The link table is made once, at the first request that needs it.
bool Service::ready(QString *error)
{
    // Only success is kept, so after a failure the next request tries to make the table again.
    if (m_tableReady)
        return true;
    AnswerLinks::Failure failure;
    m_tableReady = AnswerLinks::ensureTable(Store::database(), &failure);
    *error = failure.words;
    return m_tableReady;
}

std::optional<AnswerLinks::Link> Service::usableLink(const Request &request, Response *refusal)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The block is checked before the store is touched, so a blocked address costs no query.
    if (blocked(request.peer, now)) {
        *refusal = refused(429, AnswerPageText::TooManyTries);
        return std::nullopt;
    }
    AnswerLinks::Failure failure;
    if (!Store::ensureConnected()) {
        *refusal = storeFailed({StoreFailure::Unreachable, Store::database().lastError().text()});
        return std::nullopt;
    }
    if (QString error; !ready(&error)) {
        *refusal = storeFailed({StoreFailure::Other, error});
        return std::nullopt;
    }
    // The token is everything after "/a/"; the path arrives without its query.
    const QString token = QString::fromLatin1(request.path.mid(3));
    std::optional<AnswerLinks::Link> link = AnswerLinks::find(Store::database(), token, &failure);
    if (!link) {
        // Only a clean miss counts as a wrong try, so a store outage never blocks an address.
        if (failure.cause == StoreFailure::None) {
            wrongLink(request.peer, now);
            *refusal = refused(404, AnswerPageText::UnknownLink);
        } else {
            *refusal = storeFailed(failure);
        }
    } else if (link->state == AnswerLinks::State::Done) {
        *refusal = refused(410, AnswerPageText::DoneLink);
    } else if (link->state == AnswerLinks::State::Withdrawn) {
        *refusal = refused(410, AnswerPageText::WithdrawnLink);
    } else if (!AnswerLinks::isUsable(*link, now)) {
        *refusal = refused(410, AnswerPageText::ExpiredLink);
    } else {
        return link;
    }
    return std::nullopt;
}

Response Service::page(const Request &request)
{
    Response refusal;
    const std::optional<AnswerLinks::Link> link = usableLink(request, &refusal);
    if (!link)
        return refusal;
    AnswerLinks::Failure failure;

    // The first device that opens the link keeps it.
    Response response;
    // A key shorter than 20 bytes is treated as absent and replaced by a new one.
    QByteArray deviceKey = request.deviceKey;
    if (!link->claimed) {
        if (deviceKey.size() < 20) {
            deviceKey = AnswerLinks::randomBase64Url(16).toLatin1();
            // The cookie is sent only to paths under /a/, kept from scripts and other sites, and
            // marked Secure only over TLS.
            response.headers.append(QPair<QByteArray, QByteArray>(
                "Set-Cookie",
                "qd=" + deviceKey + "; Path=/a/; HttpOnly; SameSite=Strict" + QByteArray(request.secure ? "; Secure" : "")));
        }
        // A refusal with no store failure means another device claimed the link first.
        if (!AnswerLinks::claim(Store::database(), *link, QString::fromLatin1(deviceKey), &failure)) {
            if (failure.cause != StoreFailure::None)
                return storeFailed(failure);
            return refused(409, AnswerPageText::InUseLink);
        }
    } else if (!AnswerLinks::isHeldBy(*link, QString::fromLatin1(deviceKey))) {
        return refused(409, AnswerPageText::InUseLink);
    }

    const std::optional<AnswerSheet::Answers> answers = AnswerSheet::read(Store::database(), link->code, &failure);
    if (!answers)
        return storeFailed(failure);
    // 1 means nothing is answered yet, 0 means every item is.
    const int first = AnswerSheet::firstUnanswered(*answers);
    const QString action = QStringLiteral("/a/") + link->token;
    const QString form = formToken(link->id, deviceKey);
    const int asked = itemOf(request.query.value("i"));
    // Before the first answer: the instructions, unless the subject has started.
    if (first == 1 && asked < 1) {
        response.body = AnswerPages::instructions(action, form, link->code);
        return response;
    }
    // Viewing a finished sheet marks its link Done; the thanks page is shown whatever setState
    // returns.
    if (first == 0) {
        AnswerLinks::setState(Store::database(), link->id, AnswerLinks::State::Done, nullptr);
        response.body = AnswerPages::thanks();
        return response;
    }
    // Any item up to the first unanswered may be shown; past it, the first unanswered.
    const int item = asked >= 1 && asked <= first ? asked : first;
    const QStringList statements = AnswerSheet::statements(Store::database(), &failure);
    // statements comes back empty only when its query failed.
    if (statements.isEmpty())
        return storeFailed(failure);
    AnswerPages::Statement statement;
    statement.action = action;
    statement.formToken = form;
    statement.code = link->code;
    statement.item = item;
    statement.items = AnswerKey::kItems;
    statement.text = statements.value(item - 1);
    statement.chosen = (*answers)[std::size_t(item - 1)];
    // The n notices come from answer's redirects.
    const QByteArray notice = request.query.value("n");
    if (notice == "choose")
        statement.notice = AnswerPageText::ChooseFirst;
    else if (notice == "stale")
        statement.notice = AnswerPageText::StaleForm;
    response.body = AnswerPages::statement(statement);
    return response;
}

Response Service::answer(const Request &request)
{
    Response refusal;
    const std::optional<AnswerLinks::Link> link = usableLink(request, &refusal);
    if (!link)
        return refusal;
    AnswerLinks::Failure failure;
    // A POST never claims; only the device holding the link may answer.
    if (!AnswerLinks::isHeldBy(*link, QString::fromLatin1(request.deviceKey)))
        return refused(409, AnswerPageText::InUseLink);
    const QByteArray here = "/a/" + link->token.toLatin1();
    const int item = itemOf(request.form.value("i"));
    // A form this server did not give (another site's, or one from before a restart) stores nothing.
    if (request.form.value("f") != formToken(link->id, request.deviceKey).toLatin1())
        return seeOther(here + (item >= 1 ? "?i=" + QByteArray::number(item) + "&n=stale" : QByteArray()));
    const QByteArray go = request.form.value("go");
    // The instructions' start button stores nothing and moves to item 1.
    if (go == "start")
        return seeOther(here + "?i=1");
    if (item < 1 || item > AnswerKey::kItems || (go != "next" && go != "back"))
        return refused(400, AnswerPageText::NotAllowed);
    const QByteArray value = request.form.value("v");
    // v must be a single digit from 1 to 4; empty means no choice, and anything else gets 400. For
    // example, "3" gives 3, "" gives 0 and "5" is refused.
    const int chosen = value.size() == 1 && value[0] >= '1' && value[0] <= '4' ? value[0] - '0' : 0;
    if (!value.isEmpty() && chosen == 0)
        return refused(400, AnswerPageText::NotAllowed);
    const std::optional<AnswerSheet::Answers> answers = AnswerSheet::read(Store::database(), link->code, &failure);
    if (!answers)
        return storeFailed(failure);
    // Only the statements up to the first unanswered one can be answered.
    const int first = AnswerSheet::firstUnanswered(*answers);
    // While items remain unanswered, one past the first unanswered goes to the page, which then
    // shows the first unanswered.
    if (first != 0 && item > first)
        return seeOther(here);
    // The choice is stored only when it differs from the stored one, and before back or next is
    // acted on, so going back also keeps it.
    if (chosen && chosen != (*answers)[std::size_t(item - 1)]
        && !AnswerSheet::store(Store::database(), link->code, item, chosen, (*answers)[std::size_t(item - 1)], &failure))
        return storeFailed(failure);
    if (go == "back")
        return seeOther(here + "?i=" + QByteArray::number(std::max(item - 1, 1)));
    // Next with no choice goes on when the item already has an answer, and otherwise returns with
    // a notice.
    if (!chosen && (*answers)[std::size_t(item - 1)] == 0)
        return seeOther(here + "?i=" + QByteArray::number(item) + "&n=choose");
    if (item == AnswerKey::kItems) {
        // Done when every statement has its answer, whichever was answered last.
        const std::optional<AnswerSheet::Answers> now = AnswerSheet::read(Store::database(), link->code, &failure);
        if (now && AnswerSheet::firstUnanswered(*now) == 0) {
            if (!AnswerLinks::setState(Store::database(), link->id, AnswerLinks::State::Done, &failure))
                return storeFailed(failure);
            return html(200, AnswerPages::thanks());
        }
        return seeOther(here);
    }
    return seeOther(here + "?i=" + QByteArray::number(item + 1));
}

}  // namespace AnswerPage
