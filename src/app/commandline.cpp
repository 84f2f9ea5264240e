/*
 * Sends each windowless mode to its handler and holds the helpers those handlers share. The exit
 * statuses are 0 when done, 1 from fail for a failed action, and 2 from refuse for options that
 * can't be read. openStore prepares the application, stops on any refusal from ProgramPlaces, and
 * then opens either a configured server address or the local database file. Each open status is
 * turned into a message for the caller.
 */
#include "app/commandline.h"

#include "app/backupcommand.h"
#include "app/copydatabase.h"
#include "app/exportdata.h"
#include "app/printanalysis.h"
#include "app/printresults.h"
#include "app/serveanswers.h"
#include "app/verifyaudit.h"
#include "causes/causes.h"
#include "store/database.h"
#include "store/storeaddress.h"
#include "store/programplaces.h"
#include "app/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int RunCommand(const ProgramOptions &options)
{
    switch (options.mode) {
    case CommandMode::PrintResults:
        return PrintResults(options);
    case CommandMode::Export:
        return ExportData(options);
    case CommandMode::PrintAnalysis:
        return PrintAnalysis(options);
    case CommandMode::CopyDatabase:
        return CopyDatabase(options.places);
    case CommandMode::Serve:
        return ServeAnswers(options);
    case CommandMode::Link:
        return MakeAnswerLink(options);
    case CommandMode::VerifyAudit:
        return VerifyAudit(options);
    case CommandMode::Backup:
        return BackupFromCommandLine(options);
    case CommandMode::Restore:
        return RestoreFromCommandLine(options);
    // The application is prepared first so that dataFolder reports the folder set up for this
    // user.
    case CommandMode::Version: {
        // The version, and the folder this user's data lives in.
        PrepareApplication();
        QTextStream(stdout) << "Quorvel " << QStringLiteral(QUORVEL_VERSION) << Qt::endl
                            << "data: " << QDir::toNativeSeparators(ProgramPlaces::dataFolder()) << Qt::endl;
        return 0;
    }
    case CommandMode::Windows:
    case CommandMode::Help:
        break;
    }
    // Windows, Help and any value not listed above all end with 2, the same status refuse gives.
    return 2;
}

namespace CommandLine {

int fail(const QString &reason)
{
    QTextStream(stderr) << "quorvel: " << reason << Qt::endl;
    return 1;
}

int refuse(const QString &reason, const QString &usage)
{
    QTextStream(stderr) << "quorvel: " << reason << Qt::endl << usage;
    return 2;
}

bool openForReading(const QString &databaseOption, QString *reason)
{
    return openStore(databaseOption, Store::Access::ReadOnly, reason);
}

bool openStore(const QString &databaseOption, Store::Access access, QString *reason)
{
    // Must come before the refusal check and the path handling below, which depend on what it sets
    // up.
    PrepareApplication();
    if (!ProgramPlaces::refusal().isEmpty()) {
        *reason = ProgramPlaces::refusal();
        return false;
    }
    QString url;
    // The current directory is passed in for the lookup. Success with an empty url means no
    // server, so the local file is used.
    if (!Store::configuredServerUrl(databaseOption, QDir::currentPath(), &url, reason))
        return false;
    // The access asked for isn't passed to openServerDatabase; only the address is.
    if (!url.isEmpty()) {
        Store::ServerAddress address;
        if (!Store::parseServerUrl(url, &address, reason))
            return false;
        const Store::OpenResult opened = Store::openServerDatabase(address);
        if (opened.status == Store::OpenStatus::Opened)
            return true;
        *reason = opened.status == Store::OpenStatus::NotOurs
                      ? QStringLiteral("پایگاه داده این نشانی از آنِ این برنامه نیست: %1").arg(address.shown())
                      : Causes::joinLines({QStringLiteral("بانک اطلاعات باز نشد: %1").arg(address.shown()),
                                           OpenFailureCause(opened.detail)});
        return false;
    }
    // The absolute path is only for the messages; the open itself uses kDatabasePath as written.
    const QString database = QFileInfo(QString::fromLatin1(Store::kDatabasePath)).absoluteFilePath();
    const Store::OpenResult opened = Store::openDatabase(QString::fromLatin1(Store::kDatabasePath), access);
    switch (opened.status) {
    case Store::OpenStatus::Opened:
        return true;
    case Store::OpenStatus::Missing:
        *reason = QStringLiteral("بانک اطلاعات برنامه پیدا نشد: %1").arg(database);
        break;
    case Store::OpenStatus::NotOurs:
        *reason = QStringLiteral("این فایل بانک اطلاعات این برنامه نیست: %1").arg(database);
        break;
    case Store::OpenStatus::Damaged:
        // Damaged writes its detail to the log and shows only the path, while Failed puts the
        // cause in the message itself.
        Causes::logDetail(QStringLiteral("start"), opened.detail);
        *reason = QStringLiteral("فایل بانک اطلاعات آسیب دیده است: %1").arg(database);
        break;
    case Store::OpenStatus::Failed:
        *reason = Causes::joinLines(
            {QStringLiteral("بانک اطلاعات باز نشد: %1").arg(database), OpenFailureCause(opened.detail)});
        break;
    }
    // Reached by every status other than Opened, with reason already set.
    return false;
}

}  // namespace CommandLine
