/*
 * Carries out the backup and restore modes from the command line. A passphrase is read first when
 * one is needed: for backup when encryption is asked for, and for restore when the file itself is
 * sealed. Then the store is opened read-write, the Backup function does the work, and the
 * passphrase bytes are zeroed and the store closed before anything is reported. Restore also takes
 * the single-instance lock unless the store is shared. Each mode returns 0 after a line on
 * standard output, or CommandLine::fail's status with the reason.
 */
#include "app/backupcommand.h"

#include "app/commandline.h"
#include "app/passphraseinput.h"
#include "app/singleinstance.h"
#include "backup/backupdatabase.h"
#include "backup/passphrasestrength.h"
#include "backup/restore.h"
#include "backup/sealedcopy.h"
#include "store/database.h"

#include <QTextStream>

namespace {

// The passphrase from the descriptor the options name, or from the terminal.
bool readPassphrase(const ProgramOptions &options, bool confirm, QByteArray *passphrase, QString *error)
{
    if (options.passphraseFd >= 0)
        return PassphraseInput::fromDescriptor(options.passphraseFd, passphrase, error);
    return PassphraseInput::fromTerminal(QStringLiteral("Passphrase: "), confirm, passphrase, error);
}

}  // namespace

int BackupFromCommandLine(const ProgramOptions &options)
{
    QByteArray passphrase;
    QString reason;
    // Asked before the store is opened, so that nothing waits on the operator with the store open.
    if (options.encrypt) {
        if (!readPassphrase(options, true, &passphrase, &reason))
            return CommandLine::fail(reason);
        // Length is counted in code points, not bytes. A ten-letter Persian passphrase is twenty
        // UTF-8 bytes, but toUcs4 gives size 10.
        if (QString::fromUtf8(passphrase).toUcs4().size() < PassphraseStrength::kMinimumLength) {
            // Zeroed here because the early return skips the wipe further down.
            passphrase.fill('\0');
            return CommandLine::fail(QStringLiteral("the passphrase must be at least %1 characters long")
                                         .arg(PassphraseStrength::kMinimumLength));
        }
    }
    if (!CommandLine::openStore(options.database, Store::Access::ReadWrite, &reason))
        return CommandLine::fail(reason);
    QString error;
    const bool made = options.encrypt ? Backup::backupStoreSealed(options.file, passphrase, &error)
                                      : Backup::backupStore(options.file, &error);
    // Wiped whether or not the backup was made, and before the store is closed.
    passphrase.fill('\0');
    Store::closeDatabase();
    if (!made)
        return CommandLine::fail(error);
    QTextStream(stdout) << "backup written: " << options.file << (options.encrypt ? " (encrypted)" : "") << Qt::endl;
    return 0;
}

int RestoreFromCommandLine(const ProgramOptions &options)
{
    QByteArray passphrase;
    QString reason;
    // Whether a file is sealed is read from the file itself, so restore takes no encrypt option
    // and a plain backup never asks for a passphrase.
    const bool sealed = SealedBackup::isSealed(options.file);
    // Asked for once (confirm false), unlike backup, which has it typed twice.
    if (sealed && !readPassphrase(options, false, &passphrase, &reason))
        return CommandLine::fail(reason);
    if (!CommandLine::openStore(options.database, Store::Access::ReadWrite, &reason))
        return CommandLine::fail(reason);
    // A file replaced under the program's open windows would lose what they write next.
    SingleInstance instance;
    // acquire is only tried when the store isn't shared. If it fails, the passphrase is wiped and
    // the store closed before failing, and no restore call is made.
    if (!Store::isStoreShared() && !instance.acquire()) {
        passphrase.fill('\0');
        Store::closeDatabase();
        return CommandLine::fail(QStringLiteral("برنامه روی همین بانک اطلاعات باز است؛ پیش از بازیابی آن را ببندید. "
                                                "چیزی تغییر نکرد."));
    }
    QString error;
    const bool restored = sealed ? Backup::restoreStoreSealed(options.file, passphrase, &error)
                                 : Backup::restoreStore(options.file, &error);
    passphrase.fill('\0');
    Store::closeDatabase();
    if (!restored)
        return CommandLine::fail(error);
    QTextStream(stdout) << "restored from: " << options.file << Qt::endl;
    return 0;
}
