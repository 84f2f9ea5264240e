#include "backup/backupdatabase.h"
#include "backup/restore.h"

#include "causes/causes.h"
#include "store/audittrail.h"
#include "store/database.h"
#include "store/engine.h"
#include "store/fileengine.h"
#include "store/filecheck.h"
#include "store/safefile.h"

#include <QFileInfo>

#include <cerrno>

namespace Backup {

namespace {

const QString kContext = QStringLiteral("backup");

// The snapshot's words as the window shows them (Causes::shownDetail); a
// full disk is the backup's, at target.
QString shownDetail(const QString &detail, const QString &target)
{
    if (!Causes::isOwnText(detail) && Causes::failureOfText(detail) == StoreFailure::DiskFull) {
        Causes::logDetail(kContext, detail);
        return SafeFile::describeError(ENOSPC, target);
    }
    return Causes::shownDetail(kContext, detail);
}

using Snapshot = std::function<Store::CopyOutcome(SafeFile::Writer &out, const CopyProgress &progress)>;

// Runs step on out beside the window, which shows the copy all written
// meanwhile; false with the writer's cause in *error.
bool tellingWhile(SafeFile::Writer &out, bool (SafeFile::Writer::*step)(), const CopyProgress &progress, QString *error)
{
    const qint64 written = QFileInfo(out.temporaryPath()).size();
    bool done = false;
    Store::runTelling([&] { done = (out.*step)(); }, progress, written, written);
    if (!done)
        *error = out.errorText();
    return done;
}

// Fills out with the snapshot, then finishes and checks it; out is left
// uncommitted, for the caller to name or to throw away.
bool writeCheckedCopy(SafeFile::Writer &out, const Snapshot &snapshot, QString *error, const CopyProgress &progress,
                      bool *busy, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (busy)
        *busy = false;
    if (!out.open()) {
        *error = out.errorText();
        return false;
    }
    const QString target = out.target();
    const Store::CopyOutcome read = snapshot(out, progress);
    if (!read.ok()) {
        if (busy)
            *busy = read.end == Store::CopyEnd::Busy;
        if (cancelled)
            *cancelled = read.end == Store::CopyEnd::Cancelled;
        if (read.end == Store::CopyEnd::Restoring) {
            Causes::logDetail(kContext, read.detail);
            *error = AnotherDeskRestoring;
        } else if (read.end == Store::CopyEnd::Busy) {
            Causes::logDetail(kContext, read.detail);
            *error = QStringLiteral("برنامهٔ دیگری در حال نوشتن در بانک اطلاعات است و نسخهٔ پشتیبان کامل از آن "
                                    "گرفته نمی‌شود. چند لحظه بعد دوباره امتحان کنید.");
        } else if (read.end != Store::CopyEnd::Cancelled) {
            *error = shownDetail(read.detail, target);
        }
        return false;
    }
    if (!finishWriter(out, progress, error))
        return false;
    // The bytes come from one snapshot no writer could change; what is left to
    // check is that they are ours and all there, as a restore first checks
    // a backup. (The check of every page reads the whole file once more:
    // several times the cost of the copy.)
    const Store::OpenResult checked = Store::checkBackupFile(out.temporaryPath(), Store::CheckDepth::Shape);
    if (checked.status != Store::OpenStatus::Opened) {
        *error = Causes::joinLines({QStringLiteral("نسخهٔ پشتیبان پس از نوشتن بررسی شد و سالم نبود، پس نگه داشته نشد."),
                                    shownDetail(checked.detail, target)});
        return false;
    }
    return true;
}

bool writeBackup(const QString &target, const Snapshot &snapshot, QString *error, const CopyProgress &progress,
                 bool *busy, bool *cancelled)
{
    SafeFile::Writer out(target);
    if (!writeCheckedCopy(out, snapshot, error, progress, busy, cancelled))
        return false;
    return commitWriter(out, progress, error);
}

Snapshot storeSnapshot()
{
    return [](SafeFile::Writer &out, const CopyProgress &told) { return Store::engine().writeSnapshot(out, told); };
}

}  // namespace

bool backupStore(const QString &target, QString *error, const CopyProgress &progress, bool *busy, bool *cancelled)
{
    // The open file backed up onto itself is already its own backup.
    if (isSameFile(Store::storeDescription(), target))
        return true;
    if (!writeBackup(target, storeSnapshot(), error, progress, busy, cancelled))
        return false;
    // Only a backup that was made is recorded: the store then holds one entry more than its backup.
    AuditTrail::record(AuditTrail::Action::Backup, {}, target);
    return true;
}

bool finishWriter(SafeFile::Writer &out, const CopyProgress &progress, QString *error)
{
    return tellingWhile(out, &SafeFile::Writer::finish, progress, error);
}

bool commitWriter(SafeFile::Writer &out, const CopyProgress &progress, QString *error)
{
    return tellingWhile(out, &SafeFile::Writer::commit, progress, error);
}

bool writeStoreCopy(SafeFile::Writer &out, QString *error, const CopyProgress &progress, bool *busy, bool *cancelled)
{
    return writeCheckedCopy(out, storeSnapshot(), error, progress, busy, cancelled);
}

bool backupDatabase(const QString &database, const QString &target, QString *error, const CopyProgress &progress,
                    bool *busy, bool *cancelled)
{
    if (isSameFile(database, target))
        return true;
    return writeBackup(
        target,
        [&database](SafeFile::Writer &out, const CopyProgress &told) {
            return Store::writeFileSnapshot(database, out, told);
        },
        error, progress, busy, cancelled);
}

}  // namespace Backup
