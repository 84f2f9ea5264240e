#include "backup/backuptext.h"
#include "backup/frmbackup.h"
#include "backup/frmpassphrase.h"
#include "backup/sealedbackup.h"
#include "backup/sealedcopy.h"
#include "store/database.h"
#include "store/filecheck.h"
#include "store/safefile.h"
#include "support/audit.h"
#include "support/controls.h"
#include "support/dialogs.h"
#include "support/files.h"
#include "support/modalguard.h"
#include "support/programfolder.h"
#include "support/scriptedprompts.h"
#include "support/subjects.h"
#include "support/typing.h"
#include "ui/clock.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QProgressDialog>
#include <QTimer>
#include <QThread>
#include <QElapsedTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rows of a PRAGMA run on the file at path, on a connection of its own.
QStringList pragmaRows(const QString &path, const QString &pragma)
{
    // Declared outside the inner block so the rows outlive the connection that produced them.
    QStringList rows;
    {
        // The braces make db go out of scope before removeDatabase below; Qt warns when a
        // connection is removed while a handle still refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pragma"));
        db.setDatabaseName(path);
        // Read-only, so running the check cannot change the file being judged.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA ") + pragma))
                while (query.next())
                    rows << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pragma"));
    return rows;
}

// Gives each of two indexes of one shape the other's pages: every page stays
// well formed and the schema reads as ours, but neither index holds its
// table's values any more.
bool swapIndexes(const QString &path, const QString &first, const QString &second)
{
    // Stays false unless both root pages were read and the update touched exactly two rows.
    bool swapped = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("swap"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // Both pages are read first: an update that read them itself would see its own first change.
            QStringList pages;
            // ORDER BY name = '%2' sorts the false case (0) before the true case (1), so pages[0]
            // is always first's root page and pages[1] is second's, whatever the names sort to
            // alphabetically.
            if (query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name IN ('%1', '%2') ORDER BY name = '%2'")
                               .arg(first, second)))
                while (query.next())
                    pages << query.value(0).toString();
            // sqlite_master can only be updated with writable_schema on. In the CASE, %4 is
            // pages[1] and %3 is pages[0], so first gets second's page and second gets first's.
            // The && chain stops at pages.size() == 2, so pages.value(1) is only read when two
            // pages exist.
            swapped = pages.size() == 2 && query.exec(QStringLiteral("PRAGMA writable_schema = ON"))
                      && query.exec(QStringLiteral("UPDATE sqlite_master SET rootpage = CASE name WHEN '%1' THEN %4 ELSE %3 END "
                                                   "WHERE name IN ('%1', '%2')")
                                        .arg(first, second, pages.at(0), pages.value(1)))
                      && query.numRowsAffected() == 2;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("swap"));
    return swapped;
}

// Counts the rows of "ide" on the program's own connection. It returns -1 when the query or its
// first row fails, which no real count can equal.
int subjects()
{
    QSqlQuery query(Store::database());
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM \"ide\"")) && query.next() ? query.value(0).toInt() : -1;
}

// The members are built in declaration order, so the spy is created after the window whose signal
// it connects to; the progress box expectation is in place before anything can show it.
struct BackupSession {
    // A copy that lasts (a large database, a busy machine) shows its progress box.
    ExpectProgressBox copying{QStringLiteral("CopyProgress")};
    // Supplies the database path and the paths under its Back folder that the tests write to and
    // read from.
    ProgramFolder folder;
    ScriptedPrompts scripted;
    Frmbackup window;
    // Its size is the number of programEnds emissions so far: 1 after a finished backup or
    // restore, 0 where the window must stay.
    QSignalSpy ends{&window, &Frmbackup::programEnds};
    BackupSession() { window.show(); }

    QString database() const { return folder.databasePath(); }
    // Sets the text directly, with no key events, unlike typeText in the dialog helpers.
    void type(const char *box, const QString &text) { control<QLineEdit>(window, box)->setText(text); }
    // Returns an empty string when no message was shown, so a comparison fails with a readable
    // value instead of calling last() on an empty list.
    QString lastMessage() const { return scripted.messages().isEmpty() ? QString() : scripted.messages().last(); }
};

// Whether text holds Latin letters besides the names it shows on purpose.
bool hasLatinBesides(QString text, const QStringList &shown)
{
    // Every name shown on purpose is removed first. For example, a message that quotes
    // ".../Back/bad.mdbB" has that path taken out, so its Latin letters do not count.
    for (const QString &name : shown)
        text.remove(name);
    // Only ASCII Latin letters match; Persian letters and digits of any script do not.
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// Hidden temporary files left in folder: none may hold a plain copy after a sealed backup or restore.
QStringList temporariesIn(const QString &folder)
{
    // Hidden and System are needed for QDir to list names that start with a dot, as these
    // temporaries do.
    return QDir(folder).entryList({QStringLiteral(".quorvel-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Mixes Persian letters, Persian digits, a space and a Latin word. The tests type it into the
// dialog and also pass kPassphrase.toUtf8() to the sealing code directly, so both routes must
// arrive at the same bytes.
const QString kPassphrase = QStringLiteral("باغ انار ۱۴۰۳ sunrise");

// Types passphrase into the next passphrase dialog and accepts it.
void answerPassphrase(const QString &passphrase)
{
    // Registers the handler for the next FrmPassphrase to become modal, so it must be called
    // before the click that opens the dialog.
    whenModal<FrmPassphrase>([passphrase](FrmPassphrase *dialog) {
        typeText(control<QLineEdit>(dialog, "Passphrase"), passphrase);
        // The second box is optional: when the dialog does not have it, findChild returns null and
        // only the first box is filled.
        if (auto *again = dialog->findChild<QLineEdit *>(QStringLiteral("PassphraseAgain")))
            typeText(again, passphrase);
        // Return in the first box accepts the dialog.
        QTest::keyClick(control<QLineEdit>(dialog, "Passphrase"), Qt::Key_Return);
    });
}

}  // namespace

// Each private slot is one test; the _data slots supply rows that QFETCH reads in the slot of the
// same name.
class TestFrmbackup : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function, so a clock fixed by one test never leaks into
    // the next.
    void cleanup() { Clock::release(); }

    void showsTheDateAndProposesItsName()
    {
        // A fixed clock makes the date and time labels, and the name proposed for the backup, the
        // same on every run.
        Clock::fixAt(QDateTime(QDate(2014, 7, 24), QTime(9, 5)));
        BackupSession session;
        // The fixed Gregorian date is shown in the Persian calendar as year.month.day without zero
        // padding; the time below pads the minutes to two digits but not the hour.
        QCOMPARE(control<QLabel>(session.window, "Label1")->text(), QStringLiteral("1393.5.2"));
        QCOMPARE(control<QLabel>(session.window, "Label2")->text(), QStringLiteral("9.05"));
        // The title as the operator reads it in the title bar.
        QCOMPARE(session.window.windowTitle(), QStringLiteral("Back up ...  Reastor"));
        // Built from the same BackupText pieces the window uses; the literal comparison that
        // follows pins those pieces, so a change to any of them shows up here.
        const QString name = BackupText::NamePrefix + QStringLiteral("1393.5.2") + BackupText::NameTime
                             + QStringLiteral("9.05") + BackupText::NameEnd + QStringLiteral(".mdbB");
        QCOMPARE(name, QStringLiteral("در تاريخ1393.5.2 ساعت)9.05).mdbB"));
        // An empty answer, as from a cancelled save dialog, must leave the path already typed in
        // Text1 untouched.
        session.scripted.expectSaveFile(QString());
        session.type("Text1", QStringLiteral("/kept/as/typed.mdbB"));
        click(session.window, "b1");
        // The save dialog is offered the proposed name inside the program folder's Back folder,
        // not the typed path.
        QCOMPARE(session.scripted.shown().last().text, QDir(session.folder.filePath(QStringLiteral("Back"))).filePath(name));
        // The window asks its own question before replacing; the dialog must not ask again.
        QCOMPARE(session.scripted.shown().last().replace, Prompts::Replace::NoQuestion);
        QCOMPARE(control<QLineEdit>(session.window, "Text1")->text(), QStringLiteral("/kept/as/typed.mdbB"));
        // TimeText is a static helper and pads minutes: 23:00 gives "23.00".
        QCOMPARE(Frmbackup::TimeText(QTime(23, 0)), QStringLiteral("23.00"));
    }

    void backupNeedsAPath()
    {
        BackupSession session;
        // One message box is queued; with no path typed, the backup button must stop at that
        // message.
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx2");
        QCOMPARE(session.lastMessage(), BackupText::NeedBackupPath);
        QCOMPARE(session.scripted.shown().last().caption, BackupText::ErrorCaption);
        // No programEnds: the window stays open for another try.
        QCOMPARE(session.ends.size(), 0);
    }

    void backupCopiesTheDatabaseAndEnds()
    {
        BackupSession session;
        // Adds 50 subjects, so the database has content beyond an empty store.
        QVERIFY(addBulkySubjects(1, 50));
        const QString target = session.folder.filePath(QStringLiteral("Back/new.mdbB"));
        session.type("Text1", target);
        session.scripted.expectMessage();
        const QByteArray backedUp = readFile(session.database());  // the store gains its trail entry after
        click(session.window, "VisualButtonEx2");
        QCOMPARE(session.lastMessage(), BackupText::BackupMade);
        // The backup must equal the database as it stood before the click, byte for byte.
        QCOMPARE(readFile(target), backedUp);
        // The audit entry's details carry the target path as typed.
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Backup).details, target);
        // The copy must be readable by neither group nor others, whatever the process umask would
        // give.
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(session.ends.size(), 1);
    }

    // The question is about the path that is written, chosen or typed.
    void existingBackupIsReplacedOnlyAfterYes_data()
    {
        // chosen picks the path through the save dialog; otherwise it is typed into Text1. yes is
        // the answer to the replace question.
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("yes");
        QTest::newRow("chosen, Yes") << true << true;
        QTest::newRow("chosen, No") << true << false;
        QTest::newRow("typed, Yes") << false << true;
        QTest::newRow("typed, No") << false << false;
    }
    void existingBackupIsReplacedOnlyAfterYes()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, yes);
        BackupSession session;
        const QString target = session.folder.filePath(QStringLiteral("Back/old.mdbB"));
        // The old file is 3 MiB of 'x'. A copy written into it without cutting it to length would
        // keep old bytes at the end and fail the byte comparison below.
        const QByteArray old(3 * 1024 * 1024, 'x');  // longer than the database
        QVERIFY(writeFile(target, old));
        if (chosen) {
            session.scripted.expectSaveFile(target);
            click(session.window, "b1");
        } else {
            session.type("Text1", target);
        }
        session.scripted.expectQuestion(yes);
        session.scripted.expectMessage();
        const QByteArray backedUp = readFile(session.database());  // the store gains its trail entry after
        click(session.window, "VisualButtonEx2");
        // When the path was chosen, the save dialog is shown()[0] and the question is shown()[1];
        // when typed, the question is the first prompt.
        QCOMPARE(session.scripted.shown().at(chosen ? 1 : 0).text, BackupText::ReplaceQuestion);
        // Only Yes replaces the file; after No the old bytes must still be there, and the window
        // does not end.
        QCOMPARE(readFile(target), yes ? backedUp : old);
        QCOMPARE(session.lastMessage(), yes ? BackupText::BackupMade : BackupText::BackupNotMade);
        QCOMPARE(session.ends.size(), yes ? 1 : 0);
    }

    // A chosen path shows with each part isolated, so a Persian name with
    // digits and brackets reads as stored; the backup and the restore use the
    // path itself.
    void persianNamesShowWholeAndAreUsedAsStored()
    {
        BackupSession session;
        // Persian words, digits, dots and closing brackets together make a name whose display
        // order would scramble without isolation.
        const QString name = BackupText::NamePrefix + QStringLiteral("1405.9.19") + BackupText::NameTime
                             + QStringLiteral("16.20") + BackupText::NameEnd + BackupText::Extension;
        const QString target = session.folder.filePath(QStringLiteral("Back/") + name);
        session.scripted.expectSaveFile(target);
        click(session.window, "b1");
        const QString shown = control<QLineEdit>(session.window, "Text1")->text();
        // The displayed path ends with "/" then U+2068 (first strong isolate), the name, and
        // U+2069 (pop directional isolate); the path the window uses has no such marks.
        QVERIFY2(shown.endsWith(QStringLiteral("/\u2068") + name + QStringLiteral("\u2069")), qPrintable(shown));
        session.scripted.expectOpenFile(target);
        click(session.window, "b2");
        // Choosing the same file for restore shows it in Text2 the same isolated way.
        QCOMPARE(control<QLineEdit>(session.window, "Text2")->text(), shown);
        session.scripted.expectMessage();
        const QByteArray backedUp = readFile(session.database());  // the store gains its trail entry after
        // The backup lands at target itself, proving the marks shown in Text1 are not part of the
        // path written to.
        click(session.window, "VisualButtonEx2");
        QCOMPARE(session.lastMessage(), BackupText::BackupMade);
        QCOMPARE(readFile(target), backedUp);
    }

    // A failed copy says why and keeps the window, so another place can be chosen.
    void failedBackupKeepsTheWindow()
    {
        BackupSession session;
        // The folder does not exist, so opening the copy fails.
        session.type("Text1", session.folder.filePath(QStringLiteral("no-such-folder/b.mdbB")));
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx2");
        // The message is CopyFailed, then CR LF, then the cause.
        QVERIFY(session.lastMessage().startsWith(BackupText::CopyFailed + QStringLiteral("\r\n")));
        QCOMPARE(session.scripted.shown().last().icon, Prompts::Icon::Critical);
        QCOMPARE(session.ends.size(), 0);
        QVERIFY(session.window.isVisible());
    }

    void commandsWaitForTheCopy()
    {
        BackupSession session;
        // 40000 subjects make the database larger than 4 MiB, so the copy lasts long enough for a
        // zero-interval timer to fire while it runs.
        QVERIFY(addBulkySubjects(1, 40000));
        QVERIFY(QFileInfo(session.database()).size() > 4 * 1024 * 1024);
        session.type("Text1", session.folder.filePath(QStringLiteral("Back/big.mdbB")));
        bool checked = false;
        bool heldBack = false;
        QTimer during;
        during.setSingleShot(true);
        // The slot only runs if the window keeps turning its event loop during the copy; checked
        // records that it ran at all.
        connect(&during, &QTimer::timeout, this, [&] {
            checked = true;
            // close() returns false when the window refuses to close; every command button must be
            // disabled and programEnds not yet emitted while the copy runs.
            heldBack = session.window.isCopying() && !control(session.window, "VisualButtonEx2")->isEnabled()
                       && !control(session.window, "VisualButtonEx3")->isEnabled()
                       && !control(session.window, "Command1")->isEnabled() && !session.window.close()
                       && session.ends.isEmpty();
        });
        // A single-shot zero timer fires at the first turn of the event loop, which can only come
        // inside the click below.
        during.start(0);
        session.scripted.expectMessage();
        const QByteArray backedUp = readFile(session.database());  // the store gains its trail entry after
        click(session.window, "VisualButtonEx2");
        QVERIFY(checked);
        QVERIFY(heldBack);
        QCOMPARE(readFile(session.folder.filePath(QStringLiteral("Back/big.mdbB"))), backedUp);
        QCOMPARE(session.ends.size(), 1);
    }

    // The copy shows its progress and can be stopped there: a stopped backup
    // leaves no file under the target's name, a stopped restore leaves the
    // database byte for byte; the window's events run throughout the copy.
    void stoppedCopyLeavesNothing_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("whileChecking");
        QTest::newRow("backup") << false << false;
        QTest::newRow("restore, while copying") << true << false;
        QTest::newRow("restore, while checking the copy") << true << true;
    }
    void stoppedCopyLeavesNothing()
    {
        QFETCH(bool, restore);
        QFETCH(bool, whileChecking);
        BackupSession session;
        QVERIFY(addBulkySubjects(1, 40000));
        const QString backup = session.folder.filePath(QStringLiteral("Back/big.mdbB"));
        if (restore) {
            // For restore, the backup is a copy of the current database, then 10 more subjects are
            // added, so a restore that went through would change the database.
            QVERIFY(QFile::copy(session.database(), backup));
            QVERIFY(addBulkySubjects(100000, 10));
        }
        const QByteArray database = readFile(session.database());
        // Taken with Hidden, so any hidden temporary left in Back after the stop makes the later
        // comparison fail.
        const QStringList backups = QDir(session.folder.filePath(QStringLiteral("Back"))).entryList(QDir::Files | QDir::Hidden);
        session.type(restore ? "Text2" : "Text1", backup);

        // A clock of the window's own that keeps ticking while the bytes are copied, and stops the copy part way.
        int ticks = 0;
        bool sawProgress = false;
        QTimer clock;
        // Repeats at zero interval; each tick looks for the progress box by its object name.
        connect(&clock, &QTimer::timeout, this, [&] {
            ++ticks;
            if (auto *box = session.window.findChild<QProgressDialog *>(QStringLiteral("CopyProgress"))) {
                // The checking phase is recognised by the label equal to BackupText::Checking, the
                // copying phase by the size word in the copy label.
                const bool checking = box->labelText() == BackupText::Checking;
                sawProgress = sawProgress || (whileChecking ? checking : box->labelText().contains(QStringLiteral("مگابایت")));
                // Cancels only after three ticks and only in the phase the row names; for the
                // "while checking the copy" row it waits until the label reads Checking.
                if (ticks >= 3 && checking == whileChecking)
                    box->cancel();
            }
        });
        clock.start(0);
        if (restore)
            session.scripted.expectQuestion(true);
        session.scripted.expectMessage();
        click(session.window, restore ? "VisualButtonEx3" : "VisualButtonEx2");
        clock.stop();
        // Three ticks or more show the event loop kept running during the copy.
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY(sawProgress);
        QCOMPARE(session.lastMessage(), restore ? BackupText::RestoreCancelled : BackupText::BackupCancelled);
        QVERIFY(session.ends.isEmpty());
        // After a stop the window stays and its backup button is enabled again.
        QVERIFY(session.window.isVisible() && control(session.window, "VisualButtonEx2")->isEnabled());
        QCOMPARE(QDir(session.folder.filePath(QStringLiteral("Back"))).entryList(QDir::Files | QDir::Hidden), backups);
        QCOMPARE(readFile(session.database()), database);
        // No .quorvel-* temporary may remain beside the database.
        QCOMPARE(QDir(QFileInfo(session.database()).absolutePath()).entryList({QStringLiteral(".quorvel-*")},
                                                                                QDir::Files | QDir::Hidden),
                 QStringList());
        // A stopped restore keeps the program's connection open, unlike a finished restore, which
        // closes it.
        QVERIFY(Store::database().isOpen());
    }

    void restorePutsTheBackupBackWhole_data()
    {
        QTest::addColumn<int>("addedAfterBackup");
        QTest::newRow("same size") << 0;
        // 30000 more subjects make the current database larger than the backup, so the restore
        // must shrink the file, not only overwrite its start.
        QTest::newRow("over a larger database") << 30000;
    }
    void restorePutsTheBackupBackWhole()
    {
        QFETCH(int, addedAfterBackup);
        BackupSession session;
        QVERIFY(addBulkySubjects(1, 25));
        const QString backup = session.folder.filePath(QStringLiteral("Back/b.mdbB"));
        QVERIFY(QFile::copy(session.database(), backup));
        const QByteArray backedUp = readFile(backup);
        // addedAfterBackup + 1, so even the "same size" row adds one subject and the database
        // differs from the backup.
        QVERIFY(addBulkySubjects(1000, addedAfterBackup + 1));
        QVERIFY(QFileInfo(session.database()).size() >= backedUp.size());

        session.type("Text2", backup);
        session.scripted.expectQuestion(true);
        session.scripted.expectMessage();
        // The window's own record set lets go of the connection before the file is replaced.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
        click(session.window, "VisualButtonEx3");
        QCOMPARE(session.lastMessage(), BackupText::Restored);
        QCOMPARE(session.ends.size(), 1);
        // Only the database file remains in its folder: no temporary, no journal.
        QCOMPARE(QDir(QFileInfo(session.database()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("DBQORV.mdb")});
        // The connection was closed before the file was replaced; the next start reads the backup,
        // with the restore added to its trail.
        QVERIFY(!Store::database().isOpen());
        // Reopening reads the restored file; the count is the backup's 25, not the 26 or more
        // present before the restore.
        QCOMPARE(Store::openDatabase().status, Store::OpenStatus::Opened);
        QCOMPARE(subjects(), 25);
        // The restore's entry is added to the restored trail, and the whole chain must still
        // verify.
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Restore).details, backup);
        QVERIFY(AuditTrail::verify(Store::database()).whole);
    }

    // The disk's sync of a large copy, the wait for the file and the rename run
    // beside the window: however slow the disk, it paints at least every 250 ms.
    void slowDiskNeverStopsThePainting_data()
    {
        // Both directions write through SafeFile, so both must keep the window painting.
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void slowDiskNeverStopsThePainting()
    {
        QFETCH(bool, restore);
        BackupSession session;
        QVERIFY(addBulkySubjects(1, 25));
        const QString backup = session.folder.filePath(QStringLiteral("Back/b.mdbB"));
        if (restore) {
            QVERIFY(QFile::copy(session.database(), backup));
            session.type("Text2", backup);
            session.scripted.expectQuestion(true);
        } else {
            session.type("Text1", backup);
        }
        session.scripted.expectMessage();
        // Sleeps 700 ms before each real fsync; capture-free, so it can take the place of ::fsync
        // in the table below.
        static const auto slowSync = [](int fd) {
            QThread::msleep(700);
            return ::fsync(fd);
        };
        // Only the sync is replaced; write, close and rename are the real calls.
        const SafeFile::SystemCalls calls{::write, slowSync, ::close, ::rename};
        // SafeFile keeps this pointer, so it must be reset to nullptr before calls goes out of
        // scope, as it is right after the click.
        SafeFile::setSystemCalls(&calls);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer painter;
        // Ticks every 10 ms; longest is the widest gap between ticks, i.e. the longest time the
        // event loop was blocked.
        connect(&painter, &QTimer::timeout, this, [&] {
            longest = qMax(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        painter.start(10);
        clock.start();
        click(session.window, restore ? "VisualButtonEx3" : "VisualButtonEx2");
        // The gap from the last tick to the click's return counts too.
        longest = qMax(longest, clock.elapsed() - last);
        painter.stop();
        SafeFile::setSystemCalls(nullptr);
        QCOMPARE(session.lastMessage(), restore ? BackupText::Restored : BackupText::BackupMade);
        // At least two slow syncs happened, each far longer than the limit.
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
        // Although each sync alone takes 700 ms, no gap may exceed 250 ms.
        QVERIFY2(longest <= 250, qPrintable(QStringLiteral("%1 ms without a turn for the window").arg(longest)));
    }

    void restoreRefusesWhatIsNotAWholeBackup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("truncated backup") << QStringLiteral("truncated");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("trigger that deletes subjects later") << QStringLiteral("trigger");
        // ::truncate lengthens the file by 4 GiB (4 << 30 = 4294967296 bytes); the added bytes
        // read as zeros.
        QTest::newRow("gigabytes of zeros behind the pages") << QStringLiteral("zeros");
        // A FIFO has no end until a writer closes it, so reading it as a backup could wait
        // forever.
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("indexes that disagree with their table") << QStringLiteral("index");
    }
    void restoreRefusesWhatIsNotAWholeBackup()
    {
        QFETCH(QString, kind);
        BackupSession session;
        // 3000 subjects, so the count after a refused restore is easy to tell apart.
        QVERIFY(addBulkySubjects(1, 3000));
        const QString source = session.folder.filePath(QStringLiteral("Back/bad.mdbB"));
        if (kind == u"text") {
            QVERIFY(writeFile(source, "این یک فایل متنی است\n"));
        } else if (kind == u"truncated") {
            const QByteArray whole = readFile(session.database());
            // The first half of a real database: a header that looks right over missing pages.
            QVERIFY(writeFile(source, whole.left(whole.size() / 2)));
        } else if (kind == u"foreign") {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(source);
                QVERIFY(other.open());
                // A well-formed SQLite file with a table of its own and none of the program's.
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE notes (x TEXT)")));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else if (kind == u"trigger" || kind == u"zeros") {
            QVERIFY(QFile::copy(session.database(), source));
            if (kind == u"zeros") {
                QCOMPARE(::truncate(QFile::encodeName(source).constData(), QFileInfo(source).size() + (qint64(4) << 30)), 0);
            } else {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(source);
                QVERIFY(other.open());
                // The copy is whole and well formed but carries a trigger of its own on "ide" that
                // deletes every other row on the next insert.
                QVERIFY(QSqlQuery(other).exec(QStringLiteral(
                    "CREATE TRIGGER wipe AFTER INSERT ON \"ide\" BEGIN DELETE FROM \"ide\" WHERE \"Code\" <> NEW.\"Code\"; END")));
                other.close();
                // Assigning an empty handle drops the last reference before the connection is
                // removed; the foreign branch gets the same effect from its braces.
                other = QSqlDatabase();
                QSqlDatabase::removeDatabase(QStringLiteral("other"));
            }
        } else if (kind == u"pipe") {
            // 0600: only the owner can read or write the pipe.
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == u"index") {
            QVERIFY(QFile::copy(session.database(), source));
            // Gives ide_FName's pages to ide_LName and back, so both indexes point at the wrong
            // column's values.
            QVERIFY(swapIndexes(source, QStringLiteral("ide_FName"), QStringLiteral("ide_LName")));
            // Every page and the schema are well formed: only the check of every index against its table sees it.
            QCOMPARE(pragmaRows(source, QStringLiteral("quick_check")), QStringList{QStringLiteral("ok")});
            QVERIFY(pragmaRows(source, QStringLiteral("integrity_check")) != QStringList{QStringLiteral("ok")});
            // The program's shape check still opens this file, so only a deeper check can refuse
            // it.
            QCOMPARE(Store::checkBackupFile(source, Store::CheckDepth::Shape).status, Store::OpenStatus::Opened);
        }
        // Read before the click; a refused restore must leave these bytes unchanged.
        const QByteArray before = readFile(session.database());
        session.type("Text2", source);
        session.scripted.expectQuestion(true);
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx3");
        // Each refusal names the file it refused.
        QVERIFY(session.lastMessage().contains(source));
        if (kind == u"pipe")
            QVERIFY2(session.lastMessage().contains(QStringLiteral("FIFO")), qPrintable(session.lastMessage()));
        // SQLite's and the check's own words are for the error output only.
        QVERIFY2(!hasLatinBesides(session.lastMessage(), {source, QStringLiteral("FIFO")}), qPrintable(session.lastMessage()));
        QCOMPARE(readFile(session.database()), before);
        QCOMPARE(session.ends.size(), 0);
        // Nothing was copied beside the database.
        QCOMPARE(QDir(QFileInfo(session.database()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("DBQORV.mdb")});
        // The program goes on with its database as it was.
        QCOMPARE(subjects(), 3000);
    }

    // When the database cannot be replaced (another program holds it), the
    // operator reads the cause and what to close, and the program goes on
    // with its database as it was.
    void restoreThatCannotReplaceSaysSo()
    {
        BackupSession session;
        const QString backup = session.folder.filePath(QStringLiteral("Back/b.mdbB"));
        QVERIFY(QFile::copy(session.database(), backup));
        QVERIFY(addBulkySubjects(1, 5));
        const QByteArray before = readFile(session.database());
        // A short busy wait makes the restore give up quickly on the lock held below; the usual
        // wait is set back after the block.
        Store::setBusyWait(300);
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            reader.setDatabaseName(session.database());
            QVERIFY(reader.open());
            QSqlQuery hold(reader);
            // BEGIN, then a SELECT with a row fetched, keeps a read transaction open on the file,
            // so the restore cannot take the lock it needs.
            QVERIFY(hold.exec(QStringLiteral("BEGIN")) && hold.exec(QStringLiteral("SELECT * FROM \"ide\"")) && hold.next());
            session.type("Text2", backup);
            session.scripted.expectQuestion(true);
            session.scripted.expectMessage();
            // Declares the locked-database warning as expected; QtTest also fails the test if that
            // warning never comes, so SQLite's words must reach the log.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^quorvel: restore: database is locked")));
            click(session.window, "VisualButtonEx3");
            // The query is finished and the transaction rolled back before the connection closes
            // and is removed.
            hold.finish();
            QSqlQuery(reader).exec(QStringLiteral("ROLLBACK"));
            reader.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        Store::setBusyWait(3000);
        const ScriptedPrompts::Shown &shown = session.scripted.shown().last();
        // The cause, then what to close on a line of its own; no word of SQLite's.
        QVERIFY2(shown.text.endsWith(QLatin1Char('\n') + BackupText::CloseOtherWindows), qPrintable(shown.text));
        // Longer than CloseOtherWindows plus its newline, so a cause stands before it.
        QVERIFY(shown.text.size() > BackupText::CloseOtherWindows.size() + 1);
        // No Latin letters at all: nothing here is a path or a name shown on purpose.
        QVERIFY2(!hasLatinBesides(shown.text, {}), qPrintable(shown.text));
        QCOMPARE(shown.caption, BackupText::ErrorCaption);
        // Exclamation here, where a failed backup copy shows Critical.
        QCOMPARE(shown.icon, Prompts::Icon::Exclamation);
        QCOMPARE(readFile(session.database()), before);
        QCOMPARE(session.ends.size(), 0);
        QCOMPARE(subjects(), 5);
    }

    // A backup whose bytes did not reach the disk is no backup: no success, no file.
    void backupThatDidNotReachTheDiskIsRefused()
    {
        BackupSession session;
        const QString target = session.folder.filePath(QStringLiteral("Back/b.mdbB"));
        session.type("Text1", target);
        // Fails every sync with EIO, as a disk that could not keep the bytes would.
        static const auto failingSync = [](int) {
            errno = EIO;
            return -1;
        };
        const SafeFile::SystemCalls calls{::write, failingSync, ::close, ::rename};
        SafeFile::setSystemCalls(&calls);
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx2");
        SafeFile::setSystemCalls(nullptr);
        QVERIFY(session.lastMessage().startsWith(BackupText::CopyFailed + QStringLiteral("\r\n")));
        QVERIFY(!session.scripted.messages().contains(BackupText::BackupMade));
        // The Persian wording of the EIO cause must appear in the message.
        QVERIFY(session.lastMessage().contains(QStringLiteral("دیسک در خواندن یا نوشتن خطا داد")));
        QVERIFY2(!hasLatinBesides(session.lastMessage(), {target}), qPrintable(session.lastMessage()));
        // The Back folder stays empty: no file under the target's name and no temporary.
        QCOMPARE(QDir(session.folder.filePath(QStringLiteral("Back"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(session.ends.size(), 0);
    }

    // A sealed backup: the passphrase typed twice (a slip is told in the
    // dialog, which stays up), nothing plain left anywhere, and the backup
    // put back only with the same passphrase.
    void encryptedBackupGoesAndComesBackWithItsPassphrase()
    {
        BackupSession session;
        QVERIFY(addBulkySubjects(1, 40));
        const QString target = session.folder.filePath(QStringLiteral("Back/sealed.mdbB"));
        session.type("Text1", target);
        // With Encrypt checked, the backup button opens the passphrase dialog and writes a sealed
        // file.
        control<QCheckBox>(session.window, "Encrypt")->setChecked(true);
        QString tooShort, weak, mismatch;
        bool stayedUp = false;
        bool focusOnSecond = false;
        bool masked = false;
        whenModal<FrmPassphrase>([&](FrmPassphrase *dialog) {
            auto *first = control<QLineEdit>(dialog, "Passphrase");
            auto *again = control<QLineEdit>(dialog, "PassphraseAgain");
            // Both boxes must hide what is typed.
            masked = first->echoMode() == QLineEdit::Password && again->echoMode() == QLineEdit::Password;
            // Six characters are too short; accepting shows the problem and keeps the dialog up.
            QTest::keyClicks(first, QStringLiteral("abc123"));
            QTest::keyClicks(again, QStringLiteral("abc123"));
            click(dialog, "AcceptButton");
            tooShort = control<QLabel>(dialog, "Problem")->text();
            first->clear();
            // Eight identical letters are long enough but must be rated weak; the strength label
            // is read after typing, with no accept.
            QTest::keyClicks(first, QStringLiteral("aaaaaaaa"));
            weak = control<QLabel>(dialog, "Strength")->text();
            first->clear();
            again->clear();
            typeText(first, kPassphrase);
            // The second box gets one extra "!" so the two differ; Return then shows the mismatch.
            typeText(again, kPassphrase + QStringLiteral("!"));
            QTest::keyClick(again, Qt::Key_Return);
            mismatch = control<QLabel>(dialog, "Problem")->text();
            stayedUp = dialog->isVisible();
            // The slip is in the second box, where the dialog puts the cursor.
            focusOnSecond = dialog->focusWidget() == again;
            // Retyping the second box to match lets Return accept.
            again->clear();
            typeText(again, kPassphrase);
            QTest::keyClick(again, Qt::Key_Return);
        });
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx2");
        QCOMPARE(tooShort, QStringLiteral("رمز باید دست‌کم ۸ نویسه باشد."));
        QVERIFY2(weak.contains(QStringLiteral("ضعیف")), qPrintable(weak));
        QVERIFY2(mismatch.startsWith(QStringLiteral("دو رمز یکسان نیستند")), qPrintable(mismatch));
        QVERIFY(stayedUp);
        QVERIFY(focusOnSecond);
        QVERIFY(masked);
        QCOMPARE(session.lastMessage(), BackupText::BackupMade);
        QCOMPARE(session.ends.size(), 1);
        const QByteArray sealed = readFile(target);
        // Starts with the "QVSEALED" magic, and the SQLite header text appears nowhere, so no
        // plain page was stored.
        QVERIFY(sealed.startsWith("QVSEALED"));
        QVERIFY(!sealed.contains("SQLite format 3"));
        QVERIFY(SealedBackup::verify(target, kPassphrase.toUtf8()).ok());
        // A sealed backup's audit details are the path followed by " (encrypted)".
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Backup).details, target + QStringLiteral(" (encrypted)"));
        // Neither the program folder nor Back may keep a temporary after sealing.
        for (const QString &folder : {session.folder.path(), session.folder.filePath(QStringLiteral("Back"))})
            QCOMPARE(temporariesIn(folder), QStringList());

        // 7 more subjects make the count differ from the 40 in the backup.
        QVERIFY(addBulkySubjects(100, 7));
        // A second window, since the first one ended; the session's scripted prompts still answer
        // for it.
        Frmbackup again;
        QSignalSpy ends(&again, &Frmbackup::programEnds);
        again.show();
        control<QLineEdit>(again, "Text2")->setText(target);
        session.scripted.expectQuestion(true);
        // Queued before the click, since the dialog opens during it.
        answerPassphrase(kPassphrase);
        session.scripted.expectMessage();
        click(again, "VisualButtonEx3");
        QCOMPARE(session.lastMessage(), BackupText::Restored);
        QCOMPARE(ends.size(), 1);
        // No plain temporary left beside the database after the restore.
        QCOMPARE(temporariesIn(session.folder.path()), QStringList());
        QCOMPARE(Store::openDatabase().status, Store::OpenStatus::Opened);
        QCOMPARE(subjects(), 40);
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Restore).details, target);
        QVERIFY(AuditTrail::verify(Store::database()).whole);
    }

    // A wrong passphrase, a byte changed in each part of the file, a file
    // cut short or grown: each refused by name, the database byte for byte
    // as it was, and no plain copy left behind.
    void encryptedBackupRefusedUnlessWhole_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("told");
        const QString wrong = QStringLiteral("رمز واردشده درست نیست");
        const QString damaged = QStringLiteral("دست‌کاری شده یا آسیب دیده است");
        const QString cut = QStringLiteral("ناقص است");
        // Offsets below are byte positions in the sealed file; each header row's name names the
        // header field that byte falls in.
        const qint64 header = SealedBackup::kHeaderSize;
        // The test takes a sealed block to be kBlockSize plus 17 bytes when placing offsets past
        // the first block.
        const qint64 sealedBlock = SealedBackup::kBlockSize + 17;
        // at is not used for this row; only the passphrase typed differs.
        QTest::newRow("wrong passphrase") << QStringLiteral("passphrase") << qint64(0) << wrong;
        QTest::newRow("magic") << QStringLiteral("flip") << qint64(0) << QStringLiteral("این فایل نسخه پشتیبان این برنامه نیست");
        QTest::newRow("version") << QStringLiteral("flip") << qint64(8) << QStringLiteral("نمی‌شناسد");
        QTest::newRow("memory limit") << QStringLiteral("flip") << qint64(19) << damaged;
        QTest::newRow("salt") << QStringLiteral("flip") << qint64(30) << damaged;
        QTest::newRow("plaintext length") << QStringLiteral("flip") << qint64(44) << damaged;
        QTest::newRow("stream header") << QStringLiteral("flip") << qint64(60) << damaged;
        QTest::newRow("checksum") << QStringLiteral("flip") << qint64(100) << damaged;
        // The key check cannot tell a changed byte from another passphrase.
        QTest::newRow("key check") << QStringLiteral("flip") << qint64(120) << wrong;
        // Inside the first sealed block.
        QTest::newRow("first block") << QStringLiteral("flip") << header + 5 << damaged;
        // 900 bytes into the second sealed block.
        QTest::newRow("second block") << QStringLiteral("flip") << header + sealedBlock + 900 << damaged;
        // Negative offsets count from the end: -1 is the last byte.
        QTest::newRow("last byte") << QStringLiteral("flip") << qint64(-1) << damaged;
        QTest::newRow("cut inside the header") << QStringLiteral("cut") << qint64(100) << cut;
        QTest::newRow("cut after the header") << QStringLiteral("cut") << header << cut;
        // Cut exactly where the first block ends, so the file ends on a block boundary and must
        // still be refused.
        QTest::newRow("cut at a block's end") << QStringLiteral("cut") << header + sealedBlock << cut;
        QTest::newRow("cut inside the second block") << QStringLiteral("cut") << header + sealedBlock + 5000 << cut;
        QTest::newRow("one byte short") << QStringLiteral("cut") << qint64(-1) << cut;
        // One zero byte appended is told as damaged, not as cut short.
        QTest::newRow("a byte appended") << QStringLiteral("append") << qint64(0) << damaged;
    }
    void encryptedBackupRefusedUnlessWhole()
    {
        QFETCH(QString, change);
        QFETCH(qint64, at);
        QFETCH(QString, told);
        BackupSession session;
        QVERIFY(addBulkySubjects(1, 1000));
        const QString backup = session.folder.filePath(QStringLiteral("Back/sealed.mdbB"));
        QString error;
        // Builds the sealed backup directly, without the window, with the passphrase's UTF-8
        // bytes.
        QVERIFY2(Backup::backupStoreSealed(backup, kPassphrase.toUtf8(), &error), qPrintable(error));
        QByteArray bytes = readFile(backup);
        // More than three blocks past the header, so every offset and cut in the rows lies inside
        // the file.
        QVERIFY(bytes.size() > SealedBackup::kHeaderSize + 3 * SealedBackup::kBlockSize);
        // For example, with 200000 bytes and at = -1, place is 199999: a flip changes the last
        // byte, a cut leaves one byte short.
        const qint64 place = at < 0 ? bytes.size() + at : at;
        // XOR with 0x01 changes only the lowest bit of that byte.
        if (change == u"flip")
            bytes[place] = char(bytes.at(place) ^ 0x01);
        else if (change == u"cut")
            bytes.truncate(place);
        else if (change == u"append")
            bytes.append('\0');
        const QString source = session.folder.filePath(QStringLiteral("Back/changed.mdbB"));
        QVERIFY(writeFile(source, bytes));

        const QByteArray before = readFile(session.database());
        session.type("Text2", source);
        session.scripted.expectQuestion(true);
        // When the flipped byte makes the file no longer read as sealed (the magic row), no
        // passphrase dialog is queued.
        if (SealedBackup::isSealed(source))
            answerPassphrase(change == u"passphrase" ? QStringLiteral("another passphrase") : kPassphrase);
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx3");
        // The expected Persian wording for this row must appear, along with the file's path.
        QVERIFY2(session.lastMessage().contains(told), qPrintable(session.lastMessage()));
        QVERIFY(session.lastMessage().contains(source));
        QVERIFY2(!hasLatinBesides(session.lastMessage(), {source}), qPrintable(session.lastMessage()));
        QCOMPARE(readFile(session.database()), before);
        QCOMPARE(session.ends.size(), 0);
        // Only the database file remains in its folder.
        QCOMPARE(QDir(QFileInfo(session.database()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("DBQORV.mdb")});
        // No plain temporary in the program folder.
        QCOMPARE(temporariesIn(session.folder.path()), QStringList());
        // The program goes on with all 1000 subjects.
        QCOMPARE(subjects(), 1000);
    }

    // Turning the passphrase dialog away writes nothing and restores nothing.
    void passphraseDialogTurnedAwayChangesNothing()
    {
        BackupSession session;
        const QString target = session.folder.filePath(QStringLiteral("Back/sealed.mdbB"));
        session.type("Text1", target);
        control<QCheckBox>(session.window, "Encrypt")->setChecked(true);
        whenModal<FrmPassphrase>([](FrmPassphrase *dialog) {
            typeText(control<QLineEdit>(dialog, "Passphrase"), kPassphrase);
            // Escape rejects the dialog after the passphrase was typed.
            QTest::keyClick(control<QLineEdit>(dialog, "Passphrase"), Qt::Key_Escape);
        });
        click(session.window, "VisualButtonEx2");
        // Nothing was written into Back, and the window stays.
        QCOMPARE(QDir(session.folder.filePath(QStringLiteral("Back"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(session.ends.size(), 0);

        QString error;
        // A real sealed backup is made directly, so the restore half can turn the dialog away too.
        QVERIFY2(Backup::backupStoreSealed(target, kPassphrase.toUtf8(), &error), qPrintable(error));
        QVERIFY(addBulkySubjects(1, 3));
        const QByteArray before = readFile(session.database());
        session.type("Text2", target);
        session.scripted.expectQuestion(true);
        // The Cancel button rejects the restore's passphrase dialog.
        whenModal<FrmPassphrase>([](FrmPassphrase *dialog) { click(dialog, "CancelButton"); });
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx3");
        // Turning the dialog away is told as not restored, and the database keeps its bytes.
        QCOMPARE(session.lastMessage(), BackupText::NotRestored);
        QCOMPARE(readFile(session.database()), before);
        QCOMPARE(session.ends.size(), 0);
    }

    void restoreAsksFirst()
    {
        BackupSession session;
        session.scripted.expectMessage();
        // With Text2 empty, the restore stops at NeedRestorePath before any question.
        click(session.window, "VisualButtonEx3");
        QCOMPARE(session.lastMessage(), BackupText::NeedRestorePath);

        const QString backup = session.folder.filePath(QStringLiteral("Back/b.mdbB"));
        QVERIFY(QFile::copy(session.database(), backup));
        QVERIFY(addBulkySubjects(1, 5));
        const QByteArray before = readFile(session.database());
        session.type("Text2", backup);
        // Answering No to the question must leave the database byte for byte and the window open.
        session.scripted.expectQuestion(false);
        session.scripted.expectMessage();
        click(session.window, "VisualButtonEx3");
        QCOMPARE(session.lastMessage(), BackupText::NotRestored);
        QCOMPARE(readFile(session.database()), before);
        QCOMPARE(session.ends.size(), 0);
        QVERIFY(session.window.isVisible());
    }
};

// Returns a new test object; the caller owns it.
QObject *makeTestFrmbackup()
{
    return new TestFrmbackup;
}

#include "tst_frmbackup.moc"
