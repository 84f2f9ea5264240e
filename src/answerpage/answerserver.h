#pragma once

#include "answerpage/answerservice.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

// The answer page served on the clinic's network with GNU libmicrohttpd.
// Requests are read, bounded and parsed on the library's own thread; what
// they ask of the store is done by the Service on this object's thread (the
// one that owns the store's connection), while the connection waits
// suspended, so the windows never wait for the network.
class AnswerServer : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QHostAddress address = QHostAddress::Any;
        quint16 port = 8480;
        QString certificate;  // PEM files for TLS; both or neither
        QString key;
        int connections = 256;         // open at once, in all
        int connectionsPerAddress = 32;
        int headerSeconds = 10;        // for a request's head and body to arrive
        int idleSeconds = 15;          // a connection with nothing to do
    };
    static constexpr qint64 kLargestBody = 4096;

    // The settings in the program folder's quorvel.conf ([answerpage]
    // listen=ADDRESS:PORT, certificate=, key=), or the defaults; false with
    // the cause when they cannot be read.
    static bool configured(const QString &folder, Settings *settings, QString *error);
    // ADDRESS:PORT, [IPv6]:PORT or PORT alone; port 0 takes any free one.
    static bool parseListen(const QString &text, Settings *settings, QString *error);

    explicit AnswerServer(QObject *parent = nullptr);
    ~AnswerServer() override;

    bool start(const Settings &settings, QString *error);
    void stop();
    bool isRunning() const { return m_daemon != nullptr; }
    bool isSecure() const { return m_secure; }
    quint16 port() const { return m_port; }
    // The address a phone on the network opens: http(s)://ADDRESS:PORT.
    QString baseAddress() const { return addressFor(m_settings, m_port); }
    // The same for a server with these settings on port, running or not.
    static QString addressFor(const Settings &settings, quint16 port);

    AnswerPage::Service &service() { return m_service; }

signals:
    // An answer came in, or a link was taken or ended: lists of progress look again.
    void changed();

private:
    friend struct AnswerServerCallbacks;
    struct Exchange;
    void answer(const std::shared_ptr<Exchange> &exchange);
    // Works every request waiting for the store, and lets their connections go on.
    void drain();
    void sweepSlowRequests();

    AnswerPage::Service m_service;
    MHD_Daemon *m_daemon = nullptr;
    Settings m_settings;
    bool m_secure = false;
    quint16 m_port = 0;
    QByteArray m_certificate;
    QByteArray m_key;
    QTimer m_sweep;
    std::mutex m_lock;  // guards what both threads touch: the exchanges' answers, the tracked connections
    struct Tracked
    {
        MHD_Connection *connection;
        int socket;
        qint64 since;     // ms: when the request now arriving began
        bool waiting;     // whole, and waiting for its answer or between requests
    };
    std::vector<Tracked> m_tracked;
    std::vector<std::shared_ptr<Exchange>> m_pending;
    bool m_draining = false;
    QElapsedTimer m_clock;
};
