#pragma once

#include "backup/copyfileinblocks.h"
#include "backup/restore.h"
#include "backup/sealedbackup.h"

#include <QByteArray>
#include <QString>

// Encrypted backups of the open store, made and restored through a plain
// copy that lives only in the program's private data folder: a copy on a
// memory stick or a shared folder is never anything but sealed.
namespace Backup {

// Writes the store's checked snapshot, sealed with passphrase, to target:
// the sealed copy is read back whole with the passphrase before it takes
// the target's name. Otherwise as backupStore: false with the reason in
// *error (or *cancelled, *busy), the target as it was.
bool backupStoreSealed(const QString &target, const QByteArray &passphrase, QString *error,
                       const CopyProgress &progress = {}, bool *busy = nullptr, bool *cancelled = nullptr);

// Opens the sealed backup at source with passphrase into a private plain
// copy and restores from that as restoreStore does. A wrong passphrase, a
// changed byte or a file cut short is refused by name before the store is
// touched.
bool restoreStoreSealed(const QString &source, const QByteArray &passphrase, QString *error,
                        const CopyProgress &progress = {}, RestoreFailure *failure = nullptr);

// A sealed file's refusal in the operator's words, naming path.
QString sealedRefusal(const SealedBackup::Result &result, const QString &path);

}  // namespace Backup
