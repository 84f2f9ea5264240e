#pragma once

#include <QString>

#include "backup/copyfileinblocks.h"

namespace SafeFile {
class Writer;
}

namespace Backup {

// Writes a backup of the open store, file or server, to target: a whole
// database file of the program read in one consistent snapshot (no writer can
// change what is read), checked as a restore first checks a backup (header,
// length, schema, settings row and items) before the copy takes the target's
// name. When another program is writing it waits as the store waits, then
// refuses with *busy set. The store itself is never written. False with the
// cause in *error, or with *cancelled set when progress stopped the copy;
// the target is then as it was.
bool backupStore(const QString &target, QString *error, const CopyProgress &progress = {}, bool *busy = nullptr,
                 bool *cancelled = nullptr);

// The same snapshot, finished and checked, into out, which is left uncommitted
// for the caller to seal or throw away (nothing is recorded in the trail).
bool writeStoreCopy(SafeFile::Writer &out, QString *error, const CopyProgress &progress = {}, bool *busy = nullptr,
                    bool *cancelled = nullptr);

// Syncs and closes out, or renames it over its target, while the window
// goes on painting and shows the copy all written; false with the cause in *error.
bool finishWriter(SafeFile::Writer &out, const CopyProgress &progress, QString *error);
bool commitWriter(SafeFile::Writer &out, const CopyProgress &progress, QString *error);

// The same for the database file at database, open in this process or not.
bool backupDatabase(const QString &database, const QString &target, QString *error, const CopyProgress &progress = {},
                    bool *busy = nullptr, bool *cancelled = nullptr);

}  // namespace Backup
