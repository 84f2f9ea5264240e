#pragma once

#include "app/programoptions.h"

// --verify-audit [--database URL]: checks the audit trail's chain from the
// first entry to the last, reading only. Exit status 0 when it is whole (the
// number of entries and the last hash go to the output, to be noted), 1 when
// an entry was changed or removed (the first such entry is named), 2 when the
// store cannot be read.
int VerifyAudit(const ProgramOptions &options);
