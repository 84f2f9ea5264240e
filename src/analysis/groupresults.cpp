/*
 * Streams a group's rows into an Accumulator and hands back its results only when the read
 * finishes.
 */
#include "analysis/groupresults.h"

namespace Analysis {

ReadResult readResults(const QString &group, Results *results, const Progress &progress)
{
    Accumulator accumulator;
    // Only the columns the statistics need are read.
    const ReadResult read = forEachRow(
        group,
        [&](const Store::RowValues &row) {
            accumulator.addRow(row);
            return true;
        },
        progress, ReadDetail::ForStatistics);
    // A cancelled or failed read leaves *results untouched.
    if (read.status == ReadStatus::Read)
        *results = accumulator.result();
    return read;
}

}  // namespace Analysis
