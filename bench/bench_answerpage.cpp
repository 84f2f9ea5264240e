// Sixty subjects answering all twenty statements at once on their own
// "phones" (threads with their own connection and cookie) over loopback,
// against a real `quorvel --serve`: on the file store and on a PostgreSQL
// server of the benchmark's own. Reports answers per second and the p50/p99
// of one answer's round trip, and checks every row afterwards (none lost,
// none doubled, every link done). Beside it, in the same run, the same
// answer saved by the desktop test window's own routine (an option, then
// Next) on the same file.
#include "administration/frmtest.h"
#include "benchprompts.h"
#include "store/database.h"
#include "store/recordset.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Sixty subjects answer at once against a real `quorvel --serve` process, on a free loopback port,
// using links made beforehand with `--link`. Each of sixty threads holds one keep-alive Phone
// connection. It fetches its page, takes the page's form token, starts, and posts twenty answers,
// timing each post. After the threads join, the server is stopped and the store is reopened under
// a separate connection to recount and compare every row. The sorted times give the p50/p99
// counters. prepare must succeed before any benchmark runs: it copies the program folder, seeds
// the subjects, and starts and fills the PostgreSQL server.
constexpr int kSubjects = 60;
constexpr int kItems = 20;
// Limit on the whole round: once the shared clock passes it, phones post no further items, so
// their rows stay short and checkRows reports them.
constexpr int kSecondsAllowed = 120;

BenchPrompts silent;
QString programFolder;  // a copy of the built program folder
QString serverFolder;   // the PostgreSQL server's
QString serverUrl;

// Zero-padded to three digits: subject 0 gives "P001", subject 59 gives "P060".
QString code(int subject)
{
    return QStringLiteral("P%1").arg(subject + 1, 3, 10, QLatin1Char('0'));
}

// A fixed answer from 1 to 4 that checkRows can recompute; for subject 2, item 5 it is (14 + 15) %
// 4 + 1 = 2.
int answerOf(int subject, int item)
{
    return (subject * 7 + item * 3) % 4 + 1;
}

QString quorvel()
{
    return QDir(programFolder).filePath(QStringLiteral("quorvel"));
}

// One HTTP/1.1 connection kept open, as a phone's browser keeps it.
class Phone
{
public:
    // No socket is opened until the first send.
    explicit Phone(quint16 port) : m_port(port) {}
    ~Phone()
    {
        if (m_socket >= 0)
            close(m_socket);
    }

    // Sends the request and reads the whole response; the status, or 0.
    int send(const QByteArray &method, const QByteArray &path, const QByteArray &form, QByteArray *body,
             QByteArray *location = nullptr)
    {
        // A failed write, or a response that ends before it is complete, closes the socket and
        // tries once on a fresh connection; a second failure returns 0.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_socket < 0 && !connectNow())
                return 0;
            QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            // Sends back the cookie from the last Set-Cookie, so every request of this phone is
            // seen in one session.
            if (!m_cookie.isEmpty())
                request += "Cookie: " + m_cookie + "\r\n";
            if (method == "POST")
                request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                           + QByteArray::number(form.size()) + "\r\n";
            request += "\r\n" + form;
            // MSG_NOSIGNAL turns a write to a closed socket into an error return instead of
            // SIGPIPE, so the retry path can handle it.
            if (::send(m_socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
                const int status = readResponse(body, location);
                if (status)
                    return status;
            }
            // The server closed a kept connection: once more on a new one.
            close(m_socket);
            m_socket = -1;
        }
        return 0;
    }

private:
    bool connectNow()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        // Disables Nagle's delay so small requests go out at once and do not inflate the measured
        // round trip.
        setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

    int readResponse(QByteArray *body, QByteArray *location)
    {
        QByteArray data;
        char buffer[8192];
        qsizetype headEnd = -1;
        qint64 length = 0;
        // Reads until the head and Content-Length bytes of body have arrived; a response without
        // Content-Length counts as an empty body.
        while (true) {
            const ssize_t got = recv(m_socket, buffer, sizeof buffer, 0);
            if (got <= 0)
                return 0;
            data.append(buffer, got);
            // The head is parsed only once, on the chunk in which the blank line first appears.
            if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = data.left(headEnd);
                for (const QByteArray &line : head.split('\n')) {
                    const QByteArray lower = line.trimmed().toLower();
                    if (lower.startsWith("content-length:"))
                        length = lower.mid(15).trimmed().toLongLong();
                    else if (lower.startsWith("set-cookie:"))
                        m_cookie = line.trimmed().mid(11).trimmed().split(';').first();
                    else if (lower.startsWith("location:") && location)
                        *location = line.trimmed().mid(9).trimmed();
                }
            }
            if (headEnd >= 0 && data.size() >= headEnd + 4 + length) {
                *body = data.mid(headEnd + 4, length);
                // The status is bytes 9 to 11 of the status line, e.g. "200" in "HTTP/1.1 200 OK".
                return data.mid(9, 3).toInt();
            }
        }
    }

    quint16 m_port;
    int m_socket = -1;
    QByteArray m_cookie;
};

// Runs the copied program in its folder with a 60 s limit; a timeout or nonzero exit prints its
// stderr and returns false, otherwise output gets the trimmed stdout.
bool inFolder(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(programFolder);
    process.start(quorvel(), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        fprintf(stderr, "quorvel %s: %s\n", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput().trimmed();
    return true;
}

void writeConf(quint16 port)
{
    QFile conf(QDir(programFolder).filePath(QStringLiteral("quorvel.conf")));
    conf.open(QIODevice::WriteOnly);
    // per-address is set to 68, above the sixty connections that all come from 127.0.0.1.
    conf.write(QStringLiteral("[answerpage]\nlisten=127.0.0.1:%1\nper-address=%2\n").arg(port).arg(kSubjects + 8).toUtf8());
}

quint16 freePort()
{
    // Binding to port 0 lets the system assign an unused port, which is read back and released for
    // the server.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

// Every subject's twenty answers as sent, one answer row each, every link done.
QString checkRows(QSqlDatabase db)
{
    QSqlQuery query(db);
    // All three totals must be sixty: answer rows, distinct codes (so no doubled row) and links in
    // state done.
    if (!query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM \"Answer\"), (SELECT COUNT(DISTINCT \"Code\") FROM \"Answer\"), "
                                   "(SELECT COUNT(*) FROM \"AnswerLink\" WHERE \"State\" = 'done')"))
        || !query.next())
        return QStringLiteral("cannot count: ") + query.lastError().text();
    if (query.value(0).toInt() != kSubjects || query.value(1).toInt() != kSubjects || query.value(2).toInt() != kSubjects)
        return QStringLiteral("%1 answer rows, %2 codes, %3 links done")
            .arg(query.value(0).toInt()).arg(query.value(1).toInt()).arg(query.value(2).toInt());
    int wrong = 0;
    for (int subject = 0; subject < kSubjects; ++subject) {
        QSqlQuery row(db);
        row.prepare(QStringLiteral("SELECT * FROM \"Answer\" WHERE \"Code\" = ?"));
        row.addBindValue(code(subject));
        if (!row.exec() || !row.next())
            return QStringLiteral("no row for ") + code(subject);
        // Answer columns are named "1" to "20"; each mismatch adds one through the bool's value.
        for (int item = 1; item <= kItems; ++item)
            wrong += row.value(QString::number(item)).toString() != QString::number(answerOf(subject, item));
    }
    return wrong ? QStringLiteral("%1 answers differ from those sent").arg(wrong) : QString();
}

void answerAtOnce(benchmark::State &state, bool onServer)
{
    // On the server run every command, link making and serving alike, gets the same --database
    // URL.
    const QStringList database = onServer ? QStringList{QStringLiteral("--database"), serverUrl} : QStringList();
    for (auto _ : state) {
        // A new port each iteration, written to quorvel.conf before the links are made and the
        // server starts in that folder.
        const quint16 port = freePort();
        writeConf(port);
        QList<QByteArray> links;
        for (int subject = 0; subject < kSubjects; ++subject) {
            QByteArray link;
            if (!inFolder(QStringList{QStringLiteral("--link"), code(subject)} + database, &link)) {
                state.SkipWithError("a link could not be made");
                return;
            }
            // Keeps only the path from "/a/" on, because Phone supplies the host itself.
            links << link.mid(link.indexOf("/a/"));
        }
        QProcess server;
        server.setWorkingDirectory(programFolder);
        server.start(quorvel(), QStringList{QStringLiteral("--serve")} + database);
        // Waits for the server's first output as a sign it is listening, but goes on after 30 s
        // either way.
        server.waitForReadyRead(30000);

        std::mutex lock;
        QList<double> times;
        std::atomic<int> failures{0};
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> phones;
        for (int subject = 0; subject < kSubjects; ++subject)
            phones.emplace_back([&, subject] {
                Phone phone(port);
                QByteArray body;
                const QByteArray path = links.at(subject);
                if (phone.send("GET", path, {}, &body) != 200) {
                    ++failures;
                    return;
                }
                // The hex value of the page's hidden field f is reused in every post of this
                // phone.
                const QByteArray form =
                    "f=" + QRegularExpression(QStringLiteral("name=\"f\" value=\"([0-9a-f]+)\""))
                               .match(QString::fromLatin1(body))
                               .captured(1)
                               .toLatin1();
                phone.send("POST", path, form + "&i=0&go=start", &body);
                QList<double> mine;
                // The loop also ends early once the shared clock passes kSecondsAllowed.
                for (int item = 1; item <= kItems && clock.elapsed() < kSecondsAllowed * 1000; ++item) {
                    QElapsedTimer one;
                    one.start();
                    const int status = phone.send(
                        "POST", path, form + "&i=" + QByteArray::number(item) + "&v=" + QByteArray::number(answerOf(subject, item)) + "&go=next",
                        &body);
                    mine << one.nsecsElapsed() / 1e6;
                    // Every item but the last must answer with a 303 redirect; the twentieth
                    // answers 200.
                    if (status != (item == kItems ? 200 : 303))
                        ++failures;
                }
                const std::lock_guard<std::mutex> hold(lock);
                times << mine;
            });
        for (std::thread &phone : phones)
            phone.join();
        // Wall time for all sixty phones, connections included, reported through SetIterationTime
        // because of UseManualTime.
        const double seconds = clock.elapsed() / 1000.0;
        // The server is stopped before the check, so the counts read the store after the server
        // has stopped writing to it.
        server.terminate();
        server.waitForFinished(30000);

        QSqlDatabase db = onServer ? QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"))
                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        if (onServer) {
            db.setHostName(serverFolder);
            db.setUserName(QStringLiteral("quorvel"));
            db.setDatabaseName(QStringLiteral("bench_answers"));
        } else {
            db.setDatabaseName(QDir(programFolder).filePath(QString::fromLatin1(Store::kDatabasePath)));
        }
        QString problem = db.open() ? checkRows(db) : db.lastError().text();
        // The connection is closed and the handle dropped before removeDatabase, so Qt does not
        // find "check" still in use and the name is free again.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        if (failures)
            problem += QStringLiteral(" %1 answers refused").arg(failures.load());
        // Sorted so percentiles are indices: with 1200 times, p50 is element 600 and p99 element
        // 1188.
        std::sort(times.begin(), times.end());
        if (!problem.isEmpty() || times.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["answers"] = double(times.size());
        state.counters["answers_per_s"] = times.size() / seconds;
        state.counters["p50_ms"] = times.at(times.size() / 2);
        state.counters["p99_ms"] = times.at(times.size() * 99 / 100);
        state.counters["rows_checked"] = kSubjects;
    }
}

void BM_SixtyPhonesOnTheFile(benchmark::State &state)
{
    answerAtOnce(state, false);
}
BENCHMARK(BM_SixtyPhonesOnTheFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SixtyPhonesOnTheServer(benchmark::State &state)
{
    answerAtOnce(state, true);
}
BENCHMARK(BM_SixtyPhonesOnTheServer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The floor: one answer saved by the test window's own routine on the same
// file, an option chosen and Next pressed, as the desk does it.
void BM_DesktopAnswer(benchmark::State &state)
{
    // The working folder is the copy, so openDatabase finds the same file the server used.
    QDir::setCurrent(programFolder);
    if (Store::openDatabase().status != Store::OpenStatus::Opened) {
        state.SkipWithError("cannot open the database");
        return;
    }
    QList<double> times;
    {
        // The window lives in this block so it is destroyed before the database is closed.
        FrmTest test;
        if (!test.answerRows()->filterBy(QStringLiteral("code"), code(0))
            || !test.subjectRows()->filterBy(QStringLiteral("code"), code(0))) {
            state.SkipWithError("filter failed");
            return;
        }
        test.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        auto *number = test.findChild<QLineEdit *>(QStringLiteral("Text6"));
        int value = 0;
        for (auto _ : state) {
            QElapsedTimer one;
            one.start();
            // Cycles 1, 2, 3, 4, 1, so each press chooses a different option from the one before.
            value = value % 4 + 1;
            test.findChild<QRadioButton *>(QStringLiteral("Option%1").arg(value))->click();
            // Next when Text6 reads 1 and Back otherwise, so 600 presses move back and forth
            // between items instead of running past the twentieth.
            test.findChild<QPushButton *>(number->text() == QLatin1String("1") ? QStringLiteral("CmdNext") : QStringLiteral("CmdBack"))->click();
            times << one.nsecsElapsed() / 1e6;
        }
    }
    Store::closeDatabase();
    std::sort(times.begin(), times.end());
    // With 600 iterations, p50 is element 300 and p99 element 594.
    state.counters["p50_ms"] = times.at(times.size() / 2);
    state.counters["p99_ms"] = times.at(times.size() * 99 / 100);
}
BENCHMARK(BM_DesktopAnswer)->Unit(benchmark::kMillisecond)->Iterations(600);

bool prepare(QTemporaryDir &folder)
{
    // Seeds sixty subjects in group A, each with an empty answer row, in the copied file store
    // through its own "fill" connection.
    programFolder = folder.filePath(QStringLiteral("Quorvel"));
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(QUORVEL_BUILT_PROGRAM_FOLDER), programFolder}) != 0)
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QDir(programFolder).filePath(QString::fromLatin1(Store::kDatabasePath)));
        if (!db.open())
            return false;
        QSqlQuery query(db);
        for (int subject = 0; subject < kSubjects; ++subject) {
            query.prepare(QStringLiteral("INSERT INTO \"ide\" (\"Code\", \"FName\", \"LName\", \"Group\") VALUES (?, 'نام', 'خانواده', 'A')"));
            query.addBindValue(code(subject));
            query.exec();
            query.prepare(QStringLiteral("INSERT INTO \"Answer\" (\"Code\") VALUES (?)"));
            query.addBindValue(code(subject));
            query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    // The same subjects on the server, copied by the program's own copy.
    serverFolder = folder.filePath(QStringLiteral("pg"));
    // The script starts a PostgreSQL server in the pg folder; a database bench_answers is then
    // made through the default postgres database.
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral(QUORVEL_SERVER_SCRIPT), QStringLiteral("start"), serverFolder}) != 0)
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("make"));
        db.setHostName(serverFolder);
        db.setUserName(QStringLiteral("quorvel"));
        db.setDatabaseName(QStringLiteral("postgres"));
        const bool made = db.open() && QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE bench_answers"));
        db.close();
        if (!made)
            return false;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    // The host parameter names the server folder, which libpq takes as the directory of the
    // server's socket.
    serverUrl = QStringLiteral("postgresql://quorvel@localhost/bench_answers?host=") + serverFolder;
    // The program's own --copy-database fills the server from the seeded file.
    return inFolder({QStringLiteral("--copy-database"), QString::fromLatin1(Store::kDatabasePath), serverUrl});
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder(QStringLiteral("/tmp/quorvel-answerbench-XXXXXX"));
    // Owner gets full access; group and others get only execute on the folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    const bool ready = prepare(folder);
    if (ready) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } else {
        fprintf(stderr, "bench_answerpage: cannot prepare the program folder and the server\n");
    }
    // The stop script runs even when prepare failed, so a server started partway is shut down.
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral(QUORVEL_SERVER_SCRIPT), QStringLiteral("stop"), serverFolder});
    return ready ? 0 : 1;
}
