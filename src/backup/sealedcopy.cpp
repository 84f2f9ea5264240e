/*
 * Makes and restores encrypted backups of the open store by way of a plain copy in the program's
 * data folder. backupStoreSealed has writeStoreCopy fill that plain copy, seals it into a writer
 * at the target, reads the sealed temporary file back with verify, and only then commits it under
 * the target's name. restoreStoreSealed runs the other way: unseal writes into the plain writer,
 * which is finished but never committed, and restoreStoreFrom works from its temporary path.
 * sealedRefusal turns a SealedBackup result into the operator's message and logs its detail; both
 * entry points use it for their refusals.
 */
#include "backup/sealedcopy.h"

#include "backup/backupdatabase.h"
#include "causes/causes.h"
#include "store/audittrail.h"
#include "store/database.h"
#include "store/programplaces.h"
#include "store/safefile.h"

#include <QDir>

namespace Backup {

namespace {

// The log context under which sealedRefusal records a result's detail.
const QString kContext = QStringLiteral("sealed backup");

// The plain copy's writer: a temporary file in the private data folder that
// is never committed, so it goes when the writer does (or, after a kill, at
// the next start).
QString plainCopyName()
{
    return QDir(ProgramPlaces::dataFolder()).filePath(QStringLiteral("sealing"));
}

// While the sealed copy is read back, the window says it checks.
SealedBackup::Progress checking(const CopyProgress &progress)
{
    // The block counts are ignored and Store::kChecking is reported as both done and total; with
    // no window callback the lambda always answers true, so verify is not cancelled from here.
    return [progress](qint64, qint64) { return !progress || progress(Store::kChecking, Store::kChecking); };
}

}  // namespace

QString sealedRefusal(const SealedBackup::Result &result, const QString &path)
{
    using SealedBackup::Outcome;
    // The detail reaches only the log, after the outcome's name, as in "WrongPassphrase:
    // <detail>"; the operator sees just the message chosen below.
    if (!result.detail.isEmpty())
        Causes::logDetail(kContext, QStringLiteral("%1: %2").arg(QString::fromLatin1(SealedBackup::outcomeName(result.outcome)),
                                                               result.detail));
    switch (result.outcome) {
    case Outcome::WrongPassphrase:
        return QStringLiteral("رمز واردشده درست نیست؛ این نسخهٔ پشتیبان با رمز دیگری رمزگذاری شده است:\n%1").arg(path);
    case Outcome::DamagedHeader:
    case Outcome::Damaged:
        return QStringLiteral("این نسخهٔ پشتیبان رمزگذاری‌شده دست‌کاری شده یا آسیب دیده است و باز نمی‌شود:\n%1").arg(path);
    case Outcome::CutShort:
        return QStringLiteral("این نسخهٔ پشتیبان رمزگذاری‌شده ناقص است؛ پیش از پایانش بریده شده است:\n%1").arg(path);
    case Outcome::UnknownVersion:
        return QStringLiteral("این نسخهٔ پشتیبان به شیوه‌ای رمزگذاری شده که این نسخهٔ برنامه نمی‌شناسد؛ آن را با "
                              "نسخهٔ تازه‌تر برنامه بازیابی کنید:\n%1")
            .arg(path);
    case Outcome::NotSealed:
        return QStringLiteral("این فایل نسخهٔ پشتیبان رمزگذاری‌شدهٔ این برنامه نیست:\n%1").arg(path);
    // This message names no path, unlike every other case.
    case Outcome::CryptoFailed:
        return QStringLiteral("حافظهٔ کافی برای ساختن کلید از رمز در دسترس نبود. برنامه‌های دیگر را ببندید و "
                              "دوباره امتحان کنید.");
    case Outcome::Unreadable:
        return QStringLiteral("این فایل پشتیبان خوانده نشد:\n%1").arg(path);
    // WriteFailed, Cancelled and Ok have no message of their own and fall through to the general
    // one after the switch; both callers deal with Cancelled before asking for a message.
    case Outcome::WriteFailed:
    case Outcome::Cancelled:
    case Outcome::Ok:
        break;
    }
    return QStringLiteral("رمزگذاری یا رمزگشایی نسخهٔ پشتیبان انجام نشد:\n%1").arg(path);
}

bool backupStoreSealed(const QString &target, const QByteArray &passphrase, QString *error,
                       const CopyProgress &progress, bool *busy, bool *cancelled)
{
    // Cleared before anything below can set it, so a caller never reads a value left over from an
    // earlier run.
    if (cancelled)
        *cancelled = false;
    // A sealed copy over the database itself would leave no database to open.
    if (isSameFile(Store::storeDescription(), target)) {
        *error = QStringLiteral("نسخهٔ پشتیبان رمزگذاری‌شده نمی‌تواند جای خود بانک اطلاعات را بگیرد؛ جای دیگری برای "
                                "آن انتخاب کنید:\n%1")
                     .arg(target);
        return false;
    }
    // writeStoreCopy fills this writer; seal then reads it by its temporary path, since this
    // writer is never committed.
    SafeFile::Writer plain(plainCopyName());
    if (!writeStoreCopy(plain, error, progress, busy, cancelled))
        return false;

    // The sealed form gets its own writer, so the file already at target stays as it was until
    // commitWriter gives it the new name.
    SafeFile::Writer out(target);
    if (!out.open()) {
        *error = out.errorText();
        return false;
    }
    // The operator's stop is told by *cancelled, not as an error.
    const auto stoppedByOperator = [cancelled](const SealedBackup::Result &result) {
        const bool stopped = result.outcome == SealedBackup::Outcome::Cancelled;
        if (stopped && cancelled)
            *cancelled = true;
        return stopped;
    };
    // seal reads from the plain writer's temporary file, which writeStoreCopy has already written.
    const SealedBackup::Result sealed = SealedBackup::seal(plain.temporaryPath(), out, passphrase, progress);
    if (stoppedByOperator(sealed))
        return false;
    if (!sealed.ok()) {
        *error = sealed.outcome == SealedBackup::Outcome::WriteFailed && !out.errorText().isEmpty()
                     ? out.errorText()
                     : sealedRefusal(sealed, target);
        return false;
    }
    // The temporary file is finished before verify opens it by path; verify reads that file rather
    // than out, so it checks what was written.
    if (!finishWriter(out, progress, error))
        return false;
    // What reached the disk opens with this passphrase, block by block, before it is named.
    const SealedBackup::Result readBack = SealedBackup::verify(out.temporaryPath(), passphrase, checking(progress));
    if (stoppedByOperator(readBack))
        return false;
    if (!readBack.ok()) {
        *error = Causes::joinLines({QStringLiteral("نسخهٔ پشتیبان پس از نوشتن بررسی شد و سالم نبود، پس نگه داشته نشد."),
                                    sealedRefusal(readBack, target)});
        return false;
    }
    if (!commitWriter(out, progress, error))
        return false;
    // Recorded only after the commit succeeded, with the target marked as encrypted.
    AuditTrail::record(AuditTrail::Action::Backup, {}, target + QStringLiteral(" (encrypted)"));
    return true;
}

bool restoreStoreSealed(const QString &source, const QByteArray &passphrase, QString *error,
                        const CopyProgress &progress, RestoreFailure *failure)
{
    // Sets the message and, when asked for, the stage, then returns false, so each exit below is
    // one line.
    const auto stop = [&](RestoreFailure stage, const QString &text) {
        *error = text;
        if (failure)
            *failure = stage;
        return false;
    };
    // Starts at None, so a caller sees a stage only when this function or restoreStoreFrom set
    // one.
    if (failure)
        *failure = RestoreFailure::None;
    SafeFile::Writer plain(plainCopyName());
    // Opened here, unlike in backupStoreSealed, because unseal writes into it as a QIODevice.
    if (!plain.open())
        return stop(RestoreFailure::Source, plain.errorText());
    const SealedBackup::Result opened = SealedBackup::unseal(source, plain, passphrase, progress);
    // Unreadable and WriteFailed count as Source failures, a stop is Cancelled with an empty
    // message, and every other outcome, wrong passphrase and damage included, is Refused; on each
    // of these paths the plain writer, which may already hold the blocks before a damaged one, is
    // never committed.
    switch (opened.outcome) {
    case SealedBackup::Outcome::Ok:
        break;
    case SealedBackup::Outcome::Cancelled:
        return stop(RestoreFailure::Cancelled, QString());
    case SealedBackup::Outcome::Unreadable:
        return stop(RestoreFailure::Source, sealedRefusal(opened, source));
    case SealedBackup::Outcome::WriteFailed:
        return stop(RestoreFailure::Source, plain.errorText().isEmpty() ? sealedRefusal(opened, source) : plain.errorText());
    default:
        return stop(RestoreFailure::Refused, sealedRefusal(opened, source));
    }
    // The plaintext is finished on disk before restoreStoreFrom opens it by its temporary path.
    if (!plain.finish())
        return stop(RestoreFailure::Source, plain.errorText());
    return restoreStoreFrom(plain.temporaryPath(), source, error, progress, failure);
}

}  // namespace Backup
