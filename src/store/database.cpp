/*
 * Keeps the process's one named connection and the engine that serves it, and closes whatever was
 * open before each open of a file or a server store. Each open builds its engine and lets it open,
 * then adopt either installs that engine or closes the leftovers. A failed open therefore leaves
 * no connection, and engine() answers with its no-store fallback. The busy wait, its observer and
 * the read-only flag are process-wide state that other store code reads through the accessors
 * here.
 */
#include "store/database.h"

#include "store/engine.h"
#include "store/fileengine.h"
#include "store/filecheck.h"
#include "store/serverengine.h"

#include <QCoreApplication>
#include <QThread>

namespace Store {
namespace {

const char kConnection[] = "quorvel";
int busyWaitMs = 3000;
std::function<void()> busyWaitObserver;

void dropConnection(const QString &name)
{
    {
        // Passing false looks the connection up without opening it. The inner block releases this
        // handle before removeDatabase, which expects no QSqlDatabase copy of the connection to
        // remain in use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Keeps engine as the open store's when its open succeeded, and closes
// whatever the open left otherwise.
template <typename Opened>
OpenResult adopt(std::unique_ptr<Opened> engine, const OpenResult &result)
{
    // On any status but Opened, the new engine is destroyed with this unique_ptr. closeDatabase
    // removes any connection the failed open made.
    if (result.status != OpenStatus::Opened) {
        closeDatabase();
        return result;
    }
    setOpenEngine(std::move(engine));
    return result;
}

}  // namespace

QSqlDatabase database()
{
    return QSqlDatabase::database(QString::fromLatin1(kConnection), false);
}

QString connectionName()
{
    return QString::fromLatin1(kConnection);
}

QString storeDescription()
{
    return database().isOpen() ? engine().description() : QString();
}

bool isStoreShared()
{
    return database().isOpen() && engine().isShared();
}

void closeDatabase()
{
    // Record sets hear of the close first, and the engine is cleared last, so engine() afterwards
    // gives the no-store one.
    emit connectionEvents().closing();
    dropConnection(QString::fromLatin1(kConnection));
    setOpenEngine(nullptr);
}

namespace {
bool openedReadOnly = false;
}  // namespace

bool isReadOnly()
{
    return openedReadOnly;
}

OpenResult openDatabase(const QString &path, Access access, PageCheck pageCheck)
{
    closeDatabase();
    // Set before the open is tried. A server store always opens for writing.
    openedReadOnly = access == Access::ReadOnly;
    auto file = std::make_unique<FileEngine>(path);
    const OpenResult result = file->open(access, pageCheck);
    return adopt(std::move(file), result);
}

OpenResult openServerDatabase(const ServerAddress &address)
{
    closeDatabase();
    openedReadOnly = false;
    auto server = std::make_unique<ServerEngine>(address);
    const OpenResult result = server->open();
    return adopt(std::move(server), result);
}

bool ensureConnected()
{
    return engine().ensureConnected();
}

OpenResult finishPageCheck()
{
    return engine().finishOpening();
}

OpenResult checkDatabaseFile(const QString &path)
{
    return checkBackupFile(path, CheckDepth::Whole);
}

void setBusyWait(int milliseconds)
{
    busyWaitMs = milliseconds;
}

int busyWait()
{
    return busyWaitMs;
}

void setBusyWaitObserver(std::function<void()> observer)
{
    busyWaitObserver = std::move(observer);
}

void notifyBusyWait()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // The observer runs only on an existing application's main thread, so waits on other threads,
    // or before QCoreApplication exists, show nothing.
    if (busyWaitObserver && application && QThread::currentThread() == application->thread())
        busyWaitObserver();
}

ConnectionEvents &connectionEvents()
{
    static ConnectionEvents events;
    return events;
}

}  // namespace Store
