/*
 * Replaces a file only whole. Writer writes into a hidden temporary beside the target, named with
 * kPrefix and kSuffix; finish() syncs and closes it, and commit() renames it over the target and
 * then syncs the folder. From open() until the rename or cancel(), a second descriptor holds an
 * exclusive flock on the temporary, and removeStaleTemporaries() deletes only temporaries that no
 * one holds. The calls are open, any number of writes, an optional finish() and then commit(); the
 * destructor cancels, which removes a temporary that was never committed. write, fsync, close and
 * rename go through a table that setSystemCalls() can replace.
 */
#include "store/safefile.h"

#include "store/programplaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {
namespace {

const SystemCalls kRealCalls{::write, ::fsync, ::close, ::rename};
const SystemCalls *calls = &kRealCalls;

const char kPrefix[] = ".quorvel-";
const char kSuffix[] = ".partial";

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// What stands at a path that exists but is no regular file.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("یک پوشه");
    if (S_ISFIFO(mode))
        return QStringLiteral("یک لوله (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("یک دستگاه");
    if (S_ISSOCK(mode))
        return QStringLiteral("یک سوکت");
    return QStringLiteral("فایل عادی نیست");
}

QString notAFile(const QString &path, mode_t mode)
{
    return QStringLiteral("این مسیر فایل نیست، %1 است:\n%2").arg(kindOf(mode), QDir::toNativeSeparators(path));
}

// Opens the folder itself and fsyncs it, so that a rename inside the folder lasts; on failure
// *error gets the errno.
bool syncFolder(const QString &folder, int *error)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // Some file systems cannot sync a folder at all; that is no failure of the write.
    const bool synced = calls->fsync(fd) == 0 || errno == EINVAL;
    *error = errno;
    ::close(fd);
    return synced;
}

}  // namespace

// A null replacement puts the real calls back.
void setSystemCalls(const SystemCalls *replacement)
{
    calls = replacement ? replacement : &kRealCalls;
}

// ENOSPC and EDQUOT give one shared cause, as do EACCES and EPERM; any errno not listed gets the
// general one. The message holds the cause and the path in native form.
QString describeError(int error, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QString cause;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        cause = QStringLiteral("دیسک پر است و جای خالی ندارد");
        break;
    case EACCES:
    case EPERM:
        cause = QStringLiteral("اجازهٔ دسترسی به این مسیر داده نشده است");
        break;
    case EROFS:
        cause = QStringLiteral("این دیسک فقط‌خواندنی است");
        break;
    case ENOENT:
        cause = QStringLiteral("این مسیر یا پوشهٔ آن وجود ندارد");
        break;
    case ENOTDIR:
        cause = QStringLiteral("بخشی از این مسیر پوشه نیست");
        break;
    case EIO:
        cause = QStringLiteral("دیسک در خواندن یا نوشتن خطا داد");
        break;
    case EISDIR:
        cause = QStringLiteral("این مسیر یک پوشه است");
        break;
    case ENAMETOOLONG:
        cause = QStringLiteral("نام این مسیر بیش از اندازه بلند است");
        break;
    default:
        cause = QStringLiteral("خطای سیستم");
        break;
    }
    // The system's own words are for the error output only.
    qWarning("quorvel: %s: %s", qUtf8Printable(shown), std::strerror(error));
    return QStringLiteral("%1:\n%2").arg(cause, shown);
}

// An empty result means the path may be written: an existing regular file, or a missing one whose
// parent folder exists. For example, a missing /tmp/a/out.csv passes when /tmp/a is a folder,
// while a missing /tmp/none/out.csv yields the ENOENT message. stat follows links, so a link to a
// regular file passes.
QString refuseTarget(const QString &path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0) {
        if (errno == ENOENT && QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return {};
        return describeError(errno, path);
    }
    if (!S_ISREG(info.st_mode))
        return notAFile(path, info.st_mode);
    return {};
}

// Only ENOENT counts as missing; a path that cannot be examined for any other reason, such as
// EACCES, is not.
bool isMissing(const QString &path)
{
    struct stat info {};
    return ::stat(encoded(path).constData(), &info) != 0 && errno == ENOENT;
}

QString refuseSource(const QString &path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0)
        return describeError(errno, path);
    if (!S_ISREG(info.st_mode))
        return notAFile(path, info.st_mode);
    // access checks the real user's rights, not only the mode bits seen by stat.
    if (::access(encoded(path).constData(), R_OK) != 0)
        return describeError(errno, path);
    return {};
}

void removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QString::fromLatin1(kPrefix) + QStringLiteral("*") + QString::fromLatin1(kSuffix)},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = encoded(dir.filePath(name));
        // O_NOFOLLOW makes open fail on a link that bears such a name, so the link is skipped and
        // never unlinked.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer holds a lock on its file until it is done; a file no one holds was left by a killed one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The target is made absolute here, so a later change of the current folder cannot move it.
Writer::Writer(const QString &target) : m_target(QFileInfo(target).absoluteFilePath()) {}

Writer::~Writer()
{
    cancel();
}

bool Writer::fail(int error, const QString &path)
{
    m_error = describeError(error, path);
    setErrorString(m_error);
    return false;
}

bool Writer::open()
{
    m_error.clear();
    if (const QString refused = refuseTarget(m_target); !refused.isEmpty()) {
        m_error = refused;
        setErrorString(m_error);
        return false;
    }
    const QString folder = QFileInfo(m_target).absolutePath();
    // Leftovers are cleared before this writer makes its own temporary, which it then locks at
    // once.
    removeStaleTemporaries(folder);
    ProgramPlaces::rememberWrittenFolder(folder);
    QByteArray name = encoded(QDir(folder).filePath(QString::fromLatin1(kPrefix) + QStringLiteral("XXXXXX")
                                                    + QString::fromLatin1(kSuffix)));
    // mkostemps replaces the six X's and keeps the suffix, whose length it is told, after them.
    m_fd = ::mkostemps(name.data(), int(std::strlen(kSuffix)), O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno, m_target);
    m_temporary = QFile::decodeName(name);
    // Held until the file is renamed or removed, so no other writer takes it for a leftover.
    m_lockFd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    // Any failure once the temporary exists goes through cancel(), which unlinks it.
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        cancel();
        return fail(error, m_target);
    }
    // Unbuffered, so every write reaches writeData at once and a failure shows at that write.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Writer::readData(char *, qint64)
{
    return -1;
}

// Loops until all bytes are written. For size 10, a write of 4 and then one of 6 returns 10. EINTR
// is retried, and a write that returns 0 is treated as a full disk.
qint64 Writer::writeData(const char *data, qint64 size)
{
    // A writer whose write failed stays failed, its first cause named once.
    if (m_fd < 0 || m_finished || !m_error.isEmpty())
        return -1;
    qint64 written = 0;
    while (written < size) {
        const ssize_t step = calls->write(m_fd, data + written, size_t(size - written));
        if (step < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, m_target);
            return -1;
        }
        if (step == 0) {
            fail(ENOSPC, m_target);
            return -1;
        }
        written += step;
    }
    return written;
}

bool Writer::finish()
{
    // With no descriptor left, the result is whether an earlier finish() succeeded; after cancel()
    // this is false.
    if (m_fd < 0)
        return m_finished;
    if (!m_error.isEmpty()) {
        cancel();
        return false;
    }
    const int fd = m_fd;
    // Cleared first, so that cancel() on a failure does not close the descriptor a second time.
    m_fd = -1;
    QIODevice::close();
    const bool synced = calls->fsync(fd) == 0;
    // Each errno is taken at once, since close may overwrite the one left by fsync.
    const int syncError = errno;
    const bool closed = calls->close(fd) == 0;
    const int closeError = errno;
    if (!synced || !closed) {
        cancel();
        return fail(!synced ? syncError : closeError, m_target);
    }
    m_finished = true;
    return true;
}

bool Writer::commit()
{
    if (!m_finished && !finish())
        return false;
    // A second commit() does nothing and succeeds.
    if (m_committed)
        return true;
    if (calls->rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0) {
        const int error = errno;
        cancel();
        return fail(error, m_target);
    }
    // From here cancel() no longer unlinks: the temporary's name now belongs to the target.
    m_committed = true;
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    int error = 0;
    // A failure here is reported although the target has already been replaced.
    if (!syncFolder(QFileInfo(m_target).absolutePath(), &error))
        return fail(error, QFileInfo(m_target).absolutePath());
    return true;
}

void Writer::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    // The file is unlinked before the lock is let go, so another writer can never lock it and take
    // it for a leftover.
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(encoded(m_temporary).constData());
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    // Reset, so a commit() after cancel() fails in finish() instead of renaming a file that is
    // gone.
    m_finished = false;
}

}  // namespace SafeFile
