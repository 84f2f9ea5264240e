/*
 * Holds the open store's engine in one function-local slot and hands out shared engines, chosen by
 * driver or place, for connections that are not the open store's. The base Engine's backup,
 * restore and bulk-read defaults all fail with "no database is open", so only a real engine's
 * overrides reach a store.
 */
#include "store/engine.h"

#include "store/databasecopy.h"
#include "store/fileengine.h"
#include "store/serverengine.h"

#include <QSqlDatabase>

#include <pwd.h>
#include <unistd.h>

namespace Store {

namespace {

const QString kNoStore = QStringLiteral("no database is open");

std::unique_ptr<Engine> &openEngine()
{
    static std::unique_ptr<Engine> engine;
    return engine;
}

const FileEngine &anyFile()
{
    static const FileEngine engine;
    return engine;
}

const ServerEngine &anyServer()
{
    static const ServerEngine engine;
    return engine;
}

}  // namespace

QString Engine::actingUser(const QSqlDatabase &) const
{
    // Looked up once per process from the effective uid and kept. With no passwd entry, the uid in
    // decimal is the name. db is not consulted.
    static const QString name = [] {
        const passwd *entry = ::getpwuid(::geteuid());
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
    }();
    return name;
}

CopyOutcome Engine::writeSnapshot(SafeFile::Writer &, const Progress &)
{
    return {CopyEnd::Source, kNoStore};
}

CopyOutcome Engine::replaceWith(const QString &, const Progress &)
{
    return {CopyEnd::Replace, kNoStore};
}

ReadEnd Engine::readRows(const QString &, const QStringList &, const std::function<bool(const RowValues &)> &,
                         QString *error)
{
    *error = kNoStore;
    return ReadEnd::Failed;
}

Engine &engine()
{
    // Before any open, and after a close, the file's rules with no file behind them.
    static FileEngine none;
    // The reference lasts only until the next setOpenEngine, which destroys the engine it
    // replaces.
    return openEngine() ? *openEngine() : none;
}

void setOpenEngine(std::unique_ptr<Engine> engine)
{
    openEngine() = std::move(engine);
}

const Engine &engineFor(const QSqlDatabase &db)
{
    // Only the QPSQL driver name picks the server engine. Every other name, even an invalid
    // connection's empty one, gets the file engine.
    if (db.driverName() == QLatin1String("QPSQL"))
        return anyServer();
    return anyFile();
}

const Engine &engineFor(const Place &place)
{
    if (place.server)
        return anyServer();
    return anyFile();
}

}  // namespace Store
