#pragma once

#include "analysis/statistics.h"
#include "analysis/subjectrecords.h"

// The statistics of a group's subjects worked out as they are read, in one
// pass that holds one row at a time.
namespace Analysis {

// The results of the group as stored (every group when empty) on the
// program's connection; results is left as it was unless the read ends Read.
ReadResult readResults(const QString &group, Results *results, const Progress &progress = {});

}  // namespace Analysis
