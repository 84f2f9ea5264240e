/*
 * Checks that a path is a real folder or file owned by the effective user rather than a symbolic
 * link, and can set its mode to 700 or 600. secure first looks at the path with lstat, then opens
 * it with O_NOFOLLOW and compares the descriptor's device and inode with what lstat saw, so the
 * mode change lands on the object that was inspected. Each refusal is a message naming the path,
 * built by the helpers at the top, and an empty string means the path was accepted.
 * secureIfPresent also accepts a path where nothing stands yet.
 */
#include "store/privateplace.h"

#include "store/safefile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivatePlace {

namespace {

QString shown(const QString &path)
{
    // Resolved against the current folder and cleaned, so the message names the full path even
    // when the caller passed a relative one.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

QString symlinkText(const QString &path)
{
    return QStringLiteral("این نشانی یک پیوند نمادین (symlink) به جای دیگری است و کاربر دیگری ممکن است آن را به "
                          "جای دیگری برگرداند؛ برنامه آن را باز نمی‌کند و در آن چیزی نمی‌نویسد:\n%1\n"
                          "پیوند را بردارید و پوشه یا فایل واقعی را به جای آن بگذارید، سپس برنامه را دوباره باز کنید.")
        .arg(shown(path));
}

QString ownerText(const QString &path)
{
    return QStringLiteral("این پوشه یا فایل از آنِ کاربر دیگری از این رایانه است؛ برنامه آن را باز نمی‌کند و در آن "
                          "چیزی نمی‌نویسد:\n%1\n"
                          "آن را کنار بگذارید یا مالکیتش را به کاربر خودتان بدهید، سپس برنامه را دوباره باز کنید.")
        .arg(shown(path));
}

QString kindText(const QString &path, Kind kind)
{
    return (kind == Kind::Folder ? QStringLiteral("برنامه در این نشانی پوشه‌ای می‌خواهد، اما چیز دیگری آنجاست:\n%1")
                                 : QStringLiteral("برنامه در این نشانی فایل بانک اطلاعات را می‌خواهد، اما چیز دیگری "
                                                  "آنجاست:\n%1"))
        .arg(shown(path));
}

QString modeText(const QString &path, int error)
{
    return QStringLiteral("دسترسی این پوشه یا فایل فقط برای کاربر خودتان نشد و برنامه در آن چیزی نمی‌نویسد:\n%1\n"
                          "(%2) دسترسی آن را با chmod به ۷۰۰ برای پوشه یا ۶۰۰ برای فایل برسانید.")
        .arg(shown(path), QString::fromLocal8Bit(std::strerror(error)));
}

QString openText(const QString &path, int error)
{
    return SafeFile::describeError(error, path);
}

}  // namespace

QString secure(const QString &path, Kind kind, bool makePrivate)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0)
        return openText(path, errno);
    if (S_ISLNK(link.st_mode))
        return symlinkText(path);
    // Looked at again through a descriptor opened without following a link,
    // so that nothing swapped in between is what gets its mode changed.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (kind == Kind::Folder ? O_DIRECTORY : 0);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return errno == ELOOP ? symlinkText(path) : errno == ENOTDIR ? kindText(path, kind) : openText(path, errno);
    QString refusal;
    struct stat held {};
    // Compared under the mask 07777, so setuid, setgid and sticky bits count: a folder at 1700
    // differs from 0700 and is changed.
    const mode_t wanted = kind == Kind::Folder ? 0700 : 0600;
    if (::fstat(fd, &held) != 0)
        refusal = openText(path, errno);
    else if (kind == Kind::Folder ? !S_ISDIR(held.st_mode) : !S_ISREG(held.st_mode))
        refusal = kindText(path, kind);
    else if (held.st_dev != link.st_dev || held.st_ino != link.st_ino)
        refusal = symlinkText(path);
    else if (held.st_uid != ::geteuid())
        refusal = ownerText(path);
    else if (makePrivate && (held.st_mode & 07777) != wanted) {
        // The change goes through the descriptor, and fstat then reads the mode back to confirm
        // it; a mismatch after success is reported with EPERM.
        if (::fchmod(fd, wanted) != 0)
            refusal = modeText(path, errno);
        else if (::fstat(fd, &held) != 0 || (held.st_mode & 07777) != wanted)
            refusal = modeText(path, EPERM);
    }
    ::close(fd);
    // The descriptor is closed on every path that opened it, before the refusal or the empty
    // string is returned.
    return refusal;
}

QString secureIfPresent(const QString &path, Kind kind, bool makePrivate)
{
    struct stat link {};
    // Only ENOENT counts as absent; other lstat failures, such as EACCES, fall through to secure,
    // which reports them, and a dangling link passes lstat and is refused there.
    if (::lstat(QFile::encodeName(path).constData(), &link) != 0 && errno == ENOENT)
        return {};
    return secure(path, kind, makePrivate);
}

}  // namespace PrivatePlace
