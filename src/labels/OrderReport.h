#pragma once
// The report of an order's WRITEs, a round, a pool or a day, as a PDF that a reader can act on
// alone: the counts first, then the pagers to take out (failed and spoiled, each with its
// identity), then every pager with its identity, outcome, programmer port, station, time, image
// hash and backup. Streamed from the log a page at a time, so that an order of any size is
// reported in constant memory.

#include <string>

#include "labeljobs/ReportHeading.h"
#include "labels/PageOutput.h"
#include "log/ProgrammingLog.h"

namespace pager::labels {

// The records of `filter` (WRITEs only) as a report into `target`; empty when written, else why not.
std::string writeOrderReport(ProgrammingLog& log, LogFilter filter, const ReportHeading& heading,
                             const OutputTarget& target);

}  // namespace pager::labels
