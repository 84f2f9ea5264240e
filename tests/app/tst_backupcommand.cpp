/*
 * Runs the built program as its own process, the way a script would, to check --backup and
 * --restore with the passphrase read from a file descriptor. ScriptRun starts it in a new session
 * with no terminal, writes all of its input to standard input and closes it, and finish waits,
 * turning a timeout or a crash into -1. The tests cover a round trip with a wrong and then a right
 * passphrase, refusals that must leave the Back folder empty, and backups killed at random
 * moments. A killed backup must leave either no file or one that verifies, and the next start must
 * remove any temporaries.
 */
#include "backup/sealedbackup.h"
#include "runprogram.h"
#include "support/programrun.h"
#include "store/audittrail.h"
#include "store/database.h"
#include "support/audit.h"
#include "support/files.h"
#include "support/subjects.h"
#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <signal.h>
#include <unistd.h>

namespace {

// Sent with a trailing \n or \r\n, yet verify is given the bare bytes, so the program must drop
// either line ending and keep the rest of the UTF-8 line whole.
const QByteArray kPassphrase = QByteArrayLiteral("دفتر پرونده‌ها ۱۴۰۳ autumn");

// The program started as a script starts it, without a terminal of its own,
// with input written to its standard input.
struct ScriptRun {
    QProcess process;

    ScriptRun(const ProgramFolder &folder, const QStringList &arguments, const QByteArray &input)
    {
        process.setWorkingDirectory(folder.path());
        // A session of its own: no controlling terminal to ask at.
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(folder.filePath(QStringLiteral("quorvel")), arguments);
        // Input is written at once and the channel closed, so the program reads end of file after
        // it; empty input gives end of file at once.
        process.waitForStarted();
        process.write(input);
        process.closeWriteChannel();
    }

    int finish()
    {
        // Waits two minutes at most. A timeout and a crash both give -1, never a real exit code.
        if (!process.waitForFinished(120000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
};

int subjectCount(const ProgramFolder &folder)
{
    // const_cast because scalar is not const. The ide table holds one row per subject: 30 and then
    // 5 more make 35.
    return const_cast<ProgramFolder &>(folder).scalar(QStringLiteral("SELECT COUNT(*) FROM \"ide\"")).toInt();
}

QStringList temporariesIn(const QString &folder)
{
    // Hidden is needed for names that begin with a dot to be listed at all.
    return QDir(folder).entryList({QStringLiteral(".quorvel-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

// --backup and --restore as scripts use them: the passphrase from a file
// descriptor or the terminal, never from the command line.
class TestBackupCommand : public QObject
{
    Q_OBJECT

private slots:
    // The backup is made from 30 subjects and 5 more are added afterwards, so the restore must
    // bring the count back to 30.
    void sealedBackupMadeAndRestoredByScript()
    {
        ProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(copyProgramInto(folder));
        QVERIFY(addBulkySubjects(1, 30));
        const QString backup = folder.filePath(QStringLiteral("Back/nightly.mdbB"));
        ScriptRun made(folder, {QStringLiteral("--backup"), backup, QStringLiteral("--passphrase-fd"), QStringLiteral("0")},
                       kPassphrase + "\n");
        QCOMPARE(made.finish(), 0);
        QVERIFY(SealedBackup::verify(backup, kPassphrase).ok());
        QVERIFY(addBulkySubjects(100, 5));
        QCOMPARE(subjectCount(folder), 35);

        // The store is let go of here as a running program would be closed first.
        const QString database = folder.serverUrl().isEmpty() ? folder.databasePath() : QString();
        if (!database.isEmpty())
            Store::closeDatabase();
        const QByteArray before = database.isEmpty() ? QByteArray() : readFile(database);
        ScriptRun wrong(folder, {QStringLiteral("--restore"), backup, QStringLiteral("--passphrase-fd=0")},
                        "not the passphrase\n");
        // A wrong passphrase exits with 1, puts its message on standard error, and leaves the
        // database file unchanged byte for byte.
        QCOMPARE(wrong.finish(), 1);
        QVERIFY2(wrong.errors().contains(QStringLiteral("رمز واردشده درست نیست")), qPrintable(wrong.errors()));
        if (!database.isEmpty())
            QCOMPARE(readFile(database), before);

        ScriptRun restored(folder, {QStringLiteral("--restore"), backup, QStringLiteral("--passphrase-fd"), QStringLiteral("0")},
                           kPassphrase + "\r\n");
        QCOMPARE(restored.finish(), 0);
        // The store was closed above, so it is reopened here before it is counted and audited.
        if (!database.isEmpty())
            QCOMPARE(Store::openDatabase().status, Store::OpenStatus::Opened);
        QCOMPARE(subjectCount(folder), 30);
        // The restore is recorded with the backup path as details, and the whole audit chain still
        // verifies.
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Restore).details, backup);
        QVERIFY(AuditTrail::verify(Store::database()).whole);
    }

    // Refused before anything is written: no passphrase to be had, one too
    // short, or options that do not go together.
    void refusedWithNothingWritten_data()
    {
        // Status 1 is for a passphrase that cannot be had or is refused, and 2 for options that
        // cannot be parsed. said is a substring expected on standard error.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // With no descriptor given and setsid leaving no terminal, there is nowhere to read a
        // passphrase from.
        QTest::newRow("no terminal and no descriptor") << QStringList{QStringLiteral("--encrypt")} << QByteArray() << 1
                                                       << QStringLiteral("--passphrase-fd");
        QTest::newRow("too short") << QStringList{QStringLiteral("--passphrase-fd"), QStringLiteral("0")}
                                   << QByteArray("short\n") << 1 << QStringLiteral("at least 8");
        QTest::newRow("descriptor not open") << QStringList{QStringLiteral("--passphrase-fd"), QStringLiteral("57")}
                                             << QByteArray() << 1 << QStringLiteral("no such open file descriptor");
        QTest::newRow("descriptor not a number") << QStringList{QStringLiteral("--passphrase-fd"), QStringLiteral("zero")}
                                                 << QByteArray() << 2 << QStringLiteral("--passphrase-fd needs");
        QTest::newRow("passphrase given as an argument") << QStringList{QStringLiteral("--passphrase"), QStringLiteral("secret123")}
                                                         << QByteArray() << 2 << QStringLiteral("Unknown option");
    }
    void refusedWithNothingWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QString, said);
        ProgramFolder folder;
        QVERIFY(copyProgramInto(folder));
        const QString backup = folder.filePath(QStringLiteral("Back/refused.mdbB"));
        // Each row's arguments follow --backup and the backup path.
        ScriptRun run(folder, QStringList{QStringLiteral("--backup"), backup} + arguments, input);
        QCOMPARE(run.finish(), status);
        const QString errors = run.errors();
        QVERIFY2(errors.contains(said), qPrintable(errors));
        // Back must hold no file of any kind, hidden ones included, so nothing partial or
        // temporary was left.
        QCOMPARE(QDir(folder.filePath(QStringLiteral("Back"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A backup killed at any moment leaves either nothing under its name or
    // a whole sealed backup; the plain copy it was made from goes at the next
    // start at the latest.
    void killedSealedBackupLeavesNothingHalfDone()
    {
        ProgramFolder folder;
        QVERIFY(copyProgramInto(folder));
        // 60000 subjects make the backup long enough for kills to land part of the way through it.
        QVERIFY(addBulkySubjects(1, 60000));
        const QString backup = folder.filePath(QStringLiteral("Back/killed.mdbB"));
        const QStringList arguments{QStringLiteral("--backup"), backup, QStringLiteral("--passphrase-fd"), QStringLiteral("0")};
        // One run that is not killed measures how long a whole backup takes, and the kill delays
        // are drawn below that time.
        QElapsedTimer timed;
        timed.start();
        {
            ScriptRun whole(folder, arguments, kPassphrase + "\n");
            QCOMPARE(whole.finish(), 0);
        }
        const int lasts = int(timed.elapsed());
        QVERIFY(QFile::remove(backup));
        int whole = 0;
        for (int trial = 0; trial < 8; ++trial) {
            // bounded(lasts) picks from 0 to lasts-1 ms. With lasts at 4000, a delay of 2500 kills
            // the run about halfway, if it is still running by then.
            const int delay = QRandomGenerator::global()->bounded(lasts);
            ScriptRun run(folder, arguments, kPassphrase + "\n");
            // SIGKILL cannot be caught, so none of the program's own cleanup runs.
            if (!run.process.waitForFinished(delay)) {
                ::kill(pid_t(run.process.processId()), SIGKILL);
                run.process.waitForFinished();
            }
            const QString what = QStringLiteral("trial %1, killed after %2 of %3 ms").arg(trial).arg(delay).arg(lasts);
            // A file under the final name must already be a whole sealed backup. It is removed so
            // the next trial starts without one.
            if (QFileInfo::exists(backup)) {
                QVERIFY2(SealedBackup::verify(backup, kPassphrase).ok(), qPrintable(what));
                QVERIFY(QFile::remove(backup));
                ++whole;
            }
            // Running --version is the next start, and it must remove whatever temporaries the
            // killed run left in the folder and in Back.
            const ProgramRun next = runToEnd(folder.filePath(QStringLiteral("quorvel")), {QStringLiteral("--version")},
                                             folder.path());
            QCOMPARE(next.status, 0);
            QVERIFY2(temporariesIn(folder.path()).isEmpty(), qPrintable(what));
            QVERIFY2(temporariesIn(folder.filePath(QStringLiteral("Back"))).isEmpty(), qPrintable(what));
        }
        // Only reported, since random delays can give any count from 0 to 8.
        qInfo("%d of 8 killed backups had already been named whole", whole);
    }
};

QUORVEL_TEST_MAIN(TestBackupCommand)

#include "tst_backupcommand.moc"
