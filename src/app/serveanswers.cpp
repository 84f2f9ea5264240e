#include "app/serveanswers.h"

#include "administration/administrationtext.h"
#include "answerpage/answerlinks.h"
#include "answerpage/answerserver.h"
#include "app/commandline.h"
#include "causes/causes.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

void askToStop(int)
{
    const char byte = 1;
    // Only what is safe in a signal handler: one byte into the pipe.
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

bool settingsFor(const ProgramOptions &options, AnswerServer::Settings *settings, QString *reason)
{
    if (!AnswerServer::configured(QDir::currentPath(), settings, reason))
        return false;
    return options.listen.isEmpty() || AnswerServer::parseListen(options.listen, settings, reason);
}

}  // namespace

int ServeAnswers(const ProgramOptions &options)
{
    QString reason;
    if (!CommandLine::openStore(options.database, Store::Access::ReadWrite, &reason))
        return CommandLine::fail(reason);
    AnswerServer::Settings settings;
    if (!settingsFor(options, &settings, &reason)) {
        Store::closeDatabase();
        return CommandLine::fail(reason);
    }
    AnswerLinks::Failure failure;
    if (!AnswerLinks::ensureTable(Store::database(), &failure)) {
        Store::closeDatabase();
        return CommandLine::fail(Causes::storeFailureText(failure.cause, failure.words, QStringLiteral("serve")));
    }
    AnswerServer server;
    if (!server.start(settings, &reason)) {
        Store::closeDatabase();
        return CommandLine::fail(reason);
    }
    if (pipe(stopPipe) != 0) {
        Store::closeDatabase();
        return CommandLine::fail(QStringLiteral("cannot wait for a stop signal"));
    }
    QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, qApp, [&stop] {
        char byte = 0;
        const ssize_t got = read(stopPipe[0], &byte, 1);
        if (got == 1) {
            QCoreApplication::quit();
            return;
        }
        // Nothing to read means the pipe broke, not a signal: keep serving.
        QTextStream(stderr) << "quorvel: the stop pipe broke (" << got << "); serving on" << Qt::endl;
        stop.setEnabled(false);
    });
    std::signal(SIGTERM, &askToStop);
    std::signal(SIGINT, &askToStop);
    QTextStream(stdout) << "quorvel: serving the answer page at " << server.baseAddress() << Qt::endl;
    const int status = QCoreApplication::exec();
    server.stop();
    Store::closeDatabase();
    QTextStream(stdout) << "quorvel: stopped" << Qt::endl;
    return status;
}

int MakeAnswerLink(const ProgramOptions &options)
{
    QString reason;
    if (!CommandLine::openStore(options.database, Store::Access::ReadWrite, &reason))
        return CommandLine::fail(reason);
    AnswerServer::Settings settings;
    if (!settingsFor(options, &settings, &reason)) {
        Store::closeDatabase();
        return CommandLine::fail(reason);
    }
    AnswerLinks::Failure failure;
    const std::optional<AnswerLinks::Link> link = AnswerLinks::create(
        Store::database(), options.code, options.hours > 0 ? options.hours : AnswerLinks::kDefaultHours, &failure);
    Store::closeDatabase();
    if (!link)
        return CommandLine::fail(failure.cause == StoreFailure::NoRow
                                     ? AdministrationText::NoSuchSubject + QStringLiteral(": ") + options.code
                                     : Causes::storeFailureText(failure.cause, failure.words, QStringLiteral("link")));
    QTextStream(stdout) << AnswerLinks::address(AnswerServer::addressFor(settings, settings.port), *link) << Qt::endl;
    return 0;
}
