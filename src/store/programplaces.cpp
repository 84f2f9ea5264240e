/*
 * Chooses and enters the program's data folder, and tidies temporary files left by interrupted
 * writes. enterDataFolder uses the program's own folder when it is writable, otherwise Quorvel
 * under XDG_DATA_HOME or ~/.local/share. It checks the folder is private, makes it the current
 * folder and records it in entered. The other functions return early or fall back until that has
 * succeeded. rememberWrittenFolder keeps up to twenty other folders in a list file in the data
 * folder, and removeWrittenLeftovers sweeps the data folder, its Back folder and those.
 */
#include "store/programplaces.h"

#include "store/privateplace.h"
#include "store/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ProgramPlaces {

namespace {

// Empty until enterDataFolder succeeds; until then the tidying functions do nothing and dataFolder
// answers with the current folder.
QString entered;
// Holds only refusals from PrivatePlace, not failures to make or enter the folder.
QString refusedFolder;
bool madeNow = false;

constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool writable(const QString &folder)
{
    // W_OK and X_OK together are what creating files inside the folder needs.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace

bool enterDataFolder(QString *error)
{
    const QString own = QCoreApplication::applicationDirPath();
    QString folder = own;
    // Reset on each call so a retry does not report the previous attempt's outcome.
    madeNow = false;
    refusedFolder.clear();
    if (!writable(own)) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
        if (base.isEmpty() || !QDir::isAbsolutePath(base))
            base = QDir::homePath() + QStringLiteral("/.local/share");
        folder = QDir(base).filePath(QStringLiteral("Quorvel"));
        if (const QString refused = PrivatePlace::secureIfPresent(folder, PrivatePlace::Kind::Folder); !refused.isEmpty()) {
            *error = refused;
            refusedFolder = refused;
            return false;
        }
        // mkpath makes missing parents with default modes; only the data folder itself is made
        // 700.
        if (!QFileInfo::exists(folder) && (!QDir().mkpath(base) || !QDir().mkdir(folder, kPrivateFolder))) {
            *error = QStringLiteral("cannot make the data folder %1").arg(folder);
            return false;
        }
        // No database folder yet: this user has never had a database to protect.
        madeNow = !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("DBQORV")));
        if (const QString refused = PrivatePlace::secureIfPresent(QDir(folder).filePath(QStringLiteral("Back")),
                                                                   PrivatePlace::Kind::Folder);
            !refused.isEmpty()) {
            *error = refused;
            refusedFolder = refused;
            return false;
        }
        // The result is not checked: an existing Back folder is fine, and any link or foreign
        // owner was refused just above.
        QDir(folder).mkdir(QStringLiteral("Back"), kPrivateFolder);
    }
    // The data folder is the user's alone: a link or another user's folder is refused before anything is written.
    if (const QString refused = PrivatePlace::secure(folder, PrivatePlace::Kind::Folder); !refused.isEmpty()) {
        *error = refused;
        refusedFolder = refused;
        return false;
    }
    // Relative paths resolve inside the data folder from here on, which shippedFile relies on.
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("cannot enter the data folder %1").arg(folder);
        return false;
    }
    entered = folder;
    // Runs on each successful entry, so leftovers from an earlier run are cleared before anything
    // new is written.
    removeWrittenLeftovers();
    return true;
}

namespace {

constexpr int kRememberedFolders = 20;

QString rememberedList()
{
    return QDir(entered).filePath(QStringLiteral(".written-folders"));
}

QStringList rememberedFolders()
{
    QFile list(rememberedList());
    if (entered.isEmpty() || !list.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

void rememberWrittenFolder(const QString &folder)
{
    if (entered.isEmpty())
        return;
    const QString path = QDir(folder).absolutePath();
    if (path == QDir(entered).absolutePath() || path == QDir(entered).filePath(QStringLiteral("DBQORV")))
        return;  // cleaned at every open already
    QStringList folders = rememberedFolders();
    // The list is oldest first: a repeated folder moves to the end, and with twenty entries a new
    // one makes twenty-one, so the first is dropped.
    if (!folders.isEmpty() && folders.constLast() == path)
        return;
    folders.removeAll(path);
    folders.append(path);
    while (folders.size() > kRememberedFolders)
        folders.removeFirst();
    // A hint for the next start, not data: a failed write only means less is tidied.
    QFile list(rememberedList());
    // Truncate rewrites the whole list, so entries trimmed away are gone from the file as well.
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        list.write((folders.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

void removeWrittenLeftovers()
{
    if (entered.isEmpty())
        return;
    QStringList folders = rememberedFolders();
    // The data folder itself holds the plain copy an encrypted backup is made from or opened into.
    folders.prepend(QDir(entered).filePath(QStringLiteral("Back")));
    // The data folder is swept first, then Back, then the remembered folders in the list's order.
    folders.prepend(entered);
    // Remembered folders that no longer exist are skipped.
    for (const QString &folder : std::as_const(folders))
        if (QFileInfo(folder).isDir())
            SafeFile::removeStaleTemporaries(folder);
}

QString dataFolder()
{
    return entered.isEmpty() ? QDir::currentPath() : entered;
}

QString refusal()
{
    return refusedFolder;
}

bool dataFolderIsNew()
{
    return madeNow;
}

QString shippedFile(const QString &name)
{
    // A name that exists relative to the current folder, or any absolute name, is returned
    // unchanged. Otherwise ../share/quorvel beside the executable is tried, and failing that the
    // name comes back as given, so the caller's own open reports it missing.
    if (QFileInfo::exists(name) || QDir::isAbsolutePath(name))
        return name;
    const QString shipped =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorvel/") + name);
    return QFileInfo::exists(shipped) ? QDir::cleanPath(shipped) : name;
}

}  // namespace ProgramPlaces
