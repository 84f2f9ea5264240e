/*
 * Serves the answer pages over HTTP or HTTPS with libmicrohttpd, whose polling runs on the
 * library's own thread while the store is worked on the AnswerServer's Qt thread. onRequest reads
 * the head, refuses other methods or oversized bodies at once, gathers the body, then suspends the
 * connection and queues answer on the object's thread. drain handles the gathered exchanges
 * through m_service, stores each response in its Exchange and resumes the connection, so the
 * library calls onRequest again and the response goes out. m_tracked, guarded by m_lock, records
 * when each connection last made progress, and sweepSlowRequests shuts the sockets of those too
 * slow.
 */
#include "answerpage/answerserver.h"

#include "answerpage/answerpages.h"
#include "answerpage/answerpagetext.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSettings>
#include <QUrl>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The fonts the windows use, sent with the page so that it needs nothing from outside.
const struct {
    // path is the address the style sheet asks for; file is read from disk once in the
    // constructor, and a font that cannot be opened is not served.
    const char *path;
    const char *file;
} kFonts[] = {{"/s/nazli.ttf", "/usr/share/fonts/truetype/farsiweb/nazli.ttf"},
              {"/s/nazlib.ttf", "/usr/share/fonts/truetype/farsiweb/nazlib.ttf"}};

// '+' becomes a space before percent-decoding, so an encoded %2B stays a plus: "a+b%2Bc" becomes
// "a b+c".
QByteArray decoded(const QByteArray &text)
{
    QByteArray plus = text;
    plus.replace('+', ' ');
    return QByteArray::fromPercentEncoding(plus);
}

// application/x-www-form-urlencoded fields; a name given twice keeps its first value.
QHash<QByteArray, QByteArray> formFields(const QByteArray &body)
{
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // A pair without '=' gives its name an empty value: "v=3&go" yields v as "3" and go as
        // empty.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = decoded(equals < 0 ? pair : pair.left(equals));
        if (!fields.contains(name))
            fields.insert(name, equals < 0 ? QByteArray() : decoded(pair.mid(equals + 1)));
    }
    return fields;
}

// The same first-value rule as formFields, for the query string's arguments; MHD_YES asks the
// library for the next one.
MHD_Result collectArgument(void *fields, MHD_ValueKind, const char *key, const char *value)
{
    auto *arguments = static_cast<QHash<QByteArray, QByteArray> *>(fields);
    if (key && !arguments->contains(key))
        arguments->insert(key, value ? QByteArray(value) : QByteArray());
    return MHD_YES;
}

// Empty when the library gives no client address; otherwise the address alone as text, without its
// port.
QString peerOf(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    QHostAddress address;
    address.setAddress(info->client_addr);
    return address.toString();
}

}  // namespace

// Shared by the library's thread and the object's thread: request and body are filled before the
// exchange is handed on, while answered, gone and response are touched only under the server's
// m_lock.
struct AnswerServer::Exchange
{
    AnswerServer *server = nullptr;
    MHD_Connection *connection = nullptr;
    AnswerPage::Request request;
    QByteArray body;
    bool tooLarge = false;
    bool answered = false;  // the response is ready
    bool gone = false;      // the library has ended the connection
    AnswerPage::Response response;
};

struct AnswerServerCallbacks
{
    using Exchange = AnswerServer::Exchange;

    // MHD_RESPMEM_MUST_COPY has the library copy the body, so answer may go away after this; the
    // response is released at once since the queued connection keeps its own reference.
    static MHD_Result queue(MHD_Connection *connection, const AnswerPage::Response &answer)
    {
        MHD_Response *response = MHD_create_response_from_buffer(size_t(answer.body.size()),
                                                                  const_cast<char *>(answer.body.constData()),
                                                                  MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        if (!answer.body.isEmpty())
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.constData());
        MHD_add_response_header(response, "Content-Security-Policy", "default-src 'self'");
        MHD_add_response_header(response, "X-Frame-Options", "DENY");
        MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
        MHD_add_response_header(response, "Cache-Control", "no-store");
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        for (const auto &[name, value] : answer.headers)
            MHD_add_response_header(response, name.constData(), value.constData());
        const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    // A 405 also carries Allow, naming the two methods accepted.
    static MHD_Result refuse(MHD_Connection *connection, int status, const QString &why)
    {
        AnswerPage::Response response;
        response.status = status;
        response.body = AnswerPages::refusal(why);
        if (status == 405)
            response.headers.append(QPair<QByteArray, QByteArray>("Allow", "GET, POST"));
        return queue(connection, response);
    }

    // Sets waiting and restarts the connection's time from now; the sweep measures from since. A
    // connection missing from m_tracked is left alone.
    static void track(AnswerServer *server, MHD_Connection *connection, bool waiting)
    {
        const std::lock_guard<std::mutex> hold(server->m_lock);
        for (AnswerServer::Tracked &tracked : server->m_tracked)
            if (tracked.connection == connection) {
                tracked.waiting = waiting;
                tracked.since = server->m_clock.elapsed();
            }
    }

    static MHD_Result onRequest(void *self, MHD_Connection *connection, const char *url, const char *method,
                                const char *, const char *upload, size_t *uploadSize, void **context)
    {
        auto *server = static_cast<AnswerServer *>(self);
        // *context is null on the first call of a request; after that it holds a heap shared_ptr
        // to the Exchange, deleted in onCompleted.
        auto *held = static_cast<std::shared_ptr<Exchange> *>(*context);
        if (!held) {
            // The head has come: what is not allowed is refused before any body.
            const QByteArray verb(method);
            if (verb != "GET" && verb != "POST") {
                track(server, connection, true);
                return refuse(connection, 405, AnswerPageText::NotAllowed);
            }
            const char *length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            // Only a declared Content-Length is checked here; a body without one is bounded below
            // as it arrives.
            if (length && QByteArray(length).toLongLong() > AnswerServer::kLargestBody) {
                track(server, connection, true);
                return refuse(connection, 413, AnswerPageText::TooLarge);
            }
            auto exchange = std::make_shared<Exchange>();
            exchange->server = server;
            exchange->connection = connection;
            exchange->request.method = verb;
            exchange->request.path = QByteArray(url);
            exchange->request.peer = peerOf(connection);
            exchange->request.secure = server->m_secure;
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectArgument, &exchange->request.query);
            if (const char *device = MHD_lookup_connection_value(connection, MHD_COOKIE_KIND, "qd"))
                exchange->request.deviceKey = QByteArray(device).left(64);
            *context = new std::shared_ptr<Exchange>(exchange);
            return MHD_YES;
        }
        const std::shared_ptr<Exchange> exchange = *held;
        // Each chunk is consumed by setting *uploadSize to 0; past kLargestBody further chunks are
        // read and dropped, and tooLarge carries that to the final call.
        if (*uploadSize != 0) {
            if (exchange->body.size() + qint64(*uploadSize) > AnswerServer::kLargestBody)
                exchange->tooLarge = true;
            else
                exchange->body.append(upload, qsizetype(*uploadSize));
            *uploadSize = 0;
            return MHD_YES;
        }
        {
            const std::lock_guard<std::mutex> hold(server->m_lock);
            // The call after a resume finds answered set and sends the stored response.
            if (exchange->answered)
                return queue(connection, exchange->response);
        }
        // Head and body are complete, so the connection's time restarts while it waits for its
        // response.
        track(server, connection, true);
        if (exchange->tooLarge)
            return refuse(connection, 413, AnswerPageText::TooLarge);
        if (exchange->request.method == "POST")
            exchange->request.form = formFields(exchange->body);
        // The store is worked on the server object's thread; the connection waits.
        MHD_suspend_connection(connection);
        // The lambda holds its own shared_ptr, so the exchange outlives the connection should the
        // library end it meanwhile.
        QMetaObject::invokeMethod(server, [server, exchange] { server->answer(exchange); }, Qt::QueuedConnection);
        return MHD_YES;
    }

    // Marks the exchange gone under the lock, so drain stores no response and resumes no
    // connection the library has finished with.
    static void onCompleted(void *self, MHD_Connection *connection, void **context, MHD_RequestTerminationCode)
    {
        auto *server = static_cast<AnswerServer *>(self);
        auto *held = static_cast<std::shared_ptr<Exchange> *>(*context);
        if (held) {
            const std::lock_guard<std::mutex> hold(server->m_lock);
            (*held)->gone = true;
        }
        delete held;
        *context = nullptr;
        // The connection may carry another request: its time starts now.
        track(server, connection, true);
    }

    // A new connection enters m_tracked with waiting false, so only headerSeconds applies until
    // track first runs; a socket of -1, when the library gives none, is skipped by the sweep. Any
    // other notice removes the connection.
    static void onConnection(void *self, MHD_Connection *connection, void **, MHD_ConnectionNotificationCode what)
    {
        auto *server = static_cast<AnswerServer *>(self);
        const std::lock_guard<std::mutex> hold(server->m_lock);
        if (what == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            server->m_tracked.push_back({connection, info ? info->connect_fd : -1, server->m_clock.elapsed(), false});
        } else {
            std::erase_if(server->m_tracked,
                          [connection](const AnswerServer::Tracked &tracked) { return tracked.connection == connection; });
        }
    }
};

bool AnswerServer::parseListen(const QString &text, Settings *settings, QString *error)
{
    const QString listen = text.trimmed();
    QString host;
    QString port = listen;
    if (listen.startsWith(u'[')) {
        const qsizetype close = listen.indexOf(u']');
        host = listen.mid(1, close - 1);
        port = close > 0 && listen.mid(close + 1).startsWith(u':') ? listen.mid(close + 2) : QString();
    } else if (listen.count(u':') == 1) {
        host = listen.section(u':', 0, 0);
        port = listen.section(u':', 1);
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    QHostAddress address = host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(host);
    if (!ok || number > 65535 || address.isNull()) {
        *error = QStringLiteral("نشانی «%1» برای کارساز پرسشنامه درست نیست؛ به شکل 0.0.0.0:8480 بنویسید.").arg(text);
        return false;
    }
    settings->address = address;
    settings->port = quint16(number);
    return true;
}

// A missing file succeeds with settings untouched. Otherwise certificate and key are always
// replaced, empty when absent, while listen and per-address only override when present;
// per-address is clamped to 1..1024, so 0 becomes 1 and 5000 becomes 1024.
bool AnswerServer::configured(const QString &folder, Settings *settings, QString *error)
{
    const QString path = QDir(folder).filePath(QStringLiteral("quorvel.conf"));
    if (!QFileInfo::exists(path))
        return true;
    QSettings conf(path, QSettings::IniFormat);
    if (conf.status() != QSettings::NoError) {
        *error = QStringLiteral("پروندهٔ تنظیمات %1 خوانده نمی‌شود.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    conf.beginGroup(QStringLiteral("answerpage"));
    if (const QString listen = conf.value(QStringLiteral("listen")).toString(); !listen.isEmpty()
        && !parseListen(listen, settings, error))
        return false;
    settings->certificate = conf.value(QStringLiteral("certificate")).toString();
    settings->key = conf.value(QStringLiteral("key")).toString();
    if (conf.contains(QStringLiteral("per-address")))
        settings->connectionsPerAddress = std::clamp(conf.value(QStringLiteral("per-address")).toInt(), 1, 1024);
    return true;
}

// The style, the script and any readable fonts are registered as fixed responses; the sweep runs
// every second once start starts it.
AnswerServer::AnswerServer(QObject *parent) : QObject(parent)
{
    m_service.addStatic("/s/page.css", "text/css; charset=utf-8", AnswerPages::styleSheet());
    m_service.addStatic("/s/page.js", "text/javascript; charset=utf-8", AnswerPages::script());
    for (const auto &font : kFonts) {
        QFile file(QString::fromLatin1(font.file));
        if (file.open(QIODevice::ReadOnly))
            m_service.addStatic(font.path, "font/ttf", file.readAll());
    }
    m_sweep.setInterval(1000);
    connect(&m_sweep, &QTimer::timeout, this, &AnswerServer::sweepSlowRequests);
    m_clock.start();
}

AnswerServer::~AnswerServer()
{
    stop();
}

bool AnswerServer::start(const Settings &settings, QString *error)
{
    stop();
    m_settings = settings;
    // A certificate path or a key path alone turns TLS on; both files must then open.
    m_secure = !settings.certificate.isEmpty() || !settings.key.isEmpty();
    if (m_secure) {
        QFile certificate(settings.certificate);
        QFile key(settings.key);
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("گواهی یا کلید TLS کارساز پرسشنامه خوانده نشد: %1، %2")
                         .arg(QDir::toNativeSeparators(settings.certificate), QDir::toNativeSeparators(settings.key));
            return false;
        }
        // The library takes the PEM texts as C strings, so a terminating zero is added; the
        // members keep them alive while the daemon runs.
        m_certificate = certificate.readAll() + '\0';
        m_key = key.readAll() + '\0';
    }
    sockaddr_storage place{};
    socklen_t placeSize = 0;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_ALLOW_SUSPEND_RESUME;
    if (settings.address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *six = reinterpret_cast<sockaddr_in6 *>(&place);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(settings.port);
        const Q_IPV6ADDR bytes = settings.address.toIPv6Address();
        memcpy(&six->sin6_addr, &bytes, sizeof bytes);
        placeSize = sizeof(sockaddr_in6);
        flags |= MHD_USE_IPv6;
    } else {
        auto *four = reinterpret_cast<sockaddr_in *>(&place);
        four->sin_family = AF_INET;
        four->sin_port = htons(settings.port);
        // Any maps to INADDR_ANY; any other address goes in network byte order.
        four->sin_addr.s_addr = settings.address == QHostAddress(QHostAddress::Any) ? htonl(INADDR_ANY)
                                                                                  : htonl(settings.address.toIPv4Address());
        placeSize = sizeof(sockaddr_in);
    }
    if (m_secure)
        flags |= MHD_USE_TLS;
    const MHD_OptionItem tls[] = {{MHD_OPTION_HTTPS_MEM_CERT, 0, m_certificate.data()},
                                  {MHD_OPTION_HTTPS_MEM_KEY, 0, m_key.data()},
                                  {MHD_OPTION_END, 0, nullptr}};
    const MHD_OptionItem none[] = {{MHD_OPTION_END, 0, nullptr}};
    // The bind address goes through MHD_OPTION_SOCK_ADDR, and the TLS items join through
    // MHD_OPTION_ARRAY only when secure, the empty list otherwise.
    m_daemon = MHD_start_daemon(
        flags, settings.port, nullptr, nullptr, &AnswerServerCallbacks::onRequest,
        this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr *>(&place), MHD_OPTION_CONNECTION_LIMIT,
        unsigned(settings.connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(settings.connectionsPerAddress),
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(settings.idleSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(16384),
        MHD_OPTION_NOTIFY_COMPLETED, &AnswerServerCallbacks::onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &AnswerServerCallbacks::onConnection, this, MHD_OPTION_ARRAY, m_secure ? tls : none, MHD_OPTION_END);
    Q_UNUSED(placeSize);
    if (!m_daemon) {
        *error = QStringLiteral("کارساز پرسشنامه روی %1 آغاز نشد؛ شاید برنامهٔ دیگری این درگاه را گرفته است.")
                     .arg(QStringLiteral("%1:%2").arg(settings.address.toString()).arg(settings.port));
        return false;
    }
    // With port 0 the system chooses one, so the bound port is read back for m_port.
    const MHD_DaemonInfo *info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : settings.port;
    m_sweep.start();
    return true;
}

// m_daemon is cleared first, so a drain that runs afterwards answers every exchange with 503 Busy
// and resumes none; m_tracked is emptied since its connections are gone.
void AnswerServer::stop()
{
    if (!m_daemon)
        return;
    m_sweep.stop();
    MHD_Daemon *daemon = m_daemon;
    m_daemon = nullptr;
    // Connections still waiting for the store are ended with the daemon.
    MHD_stop_daemon(daemon);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_tracked.clear();
}

QString AnswerServer::addressFor(const Settings &settings, quint16 port)
{
    QString host = settings.address.toString();
    const bool secure = !settings.certificate.isEmpty() || !settings.key.isEmpty();
    if (settings.address == QHostAddress(QHostAddress::Any) || settings.address == QHostAddress(QHostAddress::AnyIPv6)) {
        host = QStringLiteral("127.0.0.1");
        // A phone on the clinic's network reaches the computer by its own address there.
        for (const QHostAddress &address : QNetworkInterface::allAddresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                host = address.toString();
                break;
            }
    } else if (settings.address.protocol() == QAbstractSocket::IPv6Protocol) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    return QStringLiteral("%1://%2:%3").arg(secure ? QStringLiteral("https") : QStringLiteral("http"), host).arg(port);
}

// Exchanges arriving before the queued drain runs gather in m_pending; m_draining keeps a single
// drain queued at a time.
void AnswerServer::answer(const std::shared_ptr<Exchange> &exchange)
{
    m_pending.push_back(exchange);
    if (!m_draining) {
        m_draining = true;
        QMetaObject::invokeMethod(this, &AnswerServer::drain, Qt::QueuedConnection);
    }
}

void AnswerServer::drain()
{
    // Reset before taking the batch, so the next answer queues a fresh drain.
    m_draining = false;
    std::vector<std::shared_ptr<Exchange>> batch;
    batch.swap(m_pending);
    std::vector<AnswerPage::Response> responses(batch.size());
    if (!m_daemon) {
        for (AnswerPage::Response &response : responses) {
            response.status = 503;
            response.body = AnswerPages::refusal(AnswerPageText::Busy);
        }
    } else if (batch.size() == 1) {
        responses[0] = m_service.handle(batch[0]->request);
    } else {
        // The requests that came together are worked in one transaction, so
        // that the disk syncs once for all of them; the answers go out only
        // after the commit. When it fails, each is worked again on its own.
        Transaction together;
        for (std::size_t i = 0; i < batch.size(); ++i)
            responses[i] = m_service.handle(batch[i]->request);
        if (together.isActive() && !together.commit())
            for (std::size_t i = 0; i < batch.size(); ++i)
                responses[i] = m_service.handle(batch[i]->request);
    }
    bool changedLinks = false;
    std::vector<MHD_Connection *> waiting;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Exchange &exchange = *batch[i];
            // Any request under "/a/" counts as changing links, whether or not it did, and changed
            // is emitted once for the whole batch.
            changedLinks = changedLinks || exchange.request.path.startsWith("/a/");
            // An exchange the library has ended gets no response and is not resumed.
            if (exchange.gone || !m_daemon)
                continue;
            exchange.response = responses[i];
            exchange.answered = true;
            waiting.push_back(exchange.connection);
        }
    }
    // Resumed without the lock: the library holds its own while it calls
    // back into this object. A suspended connection ends only when the
    // daemon stops, on this thread, so each is still there.
    for (MHD_Connection *connection : waiting)
        MHD_resume_connection(connection);
    if (changedLinks)
        emit changed();
}

// A connection not yet marked waiting is cut once headerSeconds pass since its start; a waiting
// one must exceed both headerSeconds and idleSeconds. With 10 and 30, a new connection is cut
// after 10 s, a waiting one after 30 s.
void AnswerServer::sweepSlowRequests()
{
    // A head or a body that takes longer than allowed (a byte now and then)
    // has its socket shut; the library then ends the connection as closed.
    const qint64 now = m_clock.elapsed();
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const Tracked &tracked : m_tracked)
        if (tracked.socket >= 0 && now - tracked.since > qint64(m_settings.headerSeconds) * 1000
            && (!tracked.waiting || now - tracked.since > qint64(m_settings.idleSeconds) * 1000))
            shutdown(tracked.socket, SHUT_RDWR);
}
