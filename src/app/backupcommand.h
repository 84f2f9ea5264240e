#pragma once

#include "app/programoptions.h"

// --backup FILE [--encrypt] [--passphrase-fd N] [--database URL]: writes a
// checked backup of the store, sealed with a passphrase when asked (read from
// descriptor N, or twice at the terminal).
// --restore FILE [--passphrase-fd N] [--database URL]: puts the backup in
// place of the store; an encrypted one is opened with its passphrase first.
// Both return the exit status: 0 when done; otherwise 1 with the reason on
// the error output, and the backup's name or the store as they were.
int BackupFromCommandLine(const ProgramOptions &options);
int RestoreFromCommandLine(const ProgramOptions &options);
