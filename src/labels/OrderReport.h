#pragma once
// The report of an order's WRITEs, a round, a pool or a day, as a PDF that a reader can act on
// alone: the counts first, then the pagers to take out (failed and spoiled, each with its
// identity), then every pager with its identity, outcome, programmer port, station, time, image
// hash and backup. Streamed from the log a page at a time, so that an order of any size is
// reported in constant memory.

#include <optional>
#include <string>

#include "labels/PageOutput.h"
#include "log/ProgrammingLog.h"

namespace pager::labels {

struct ReportHeading {
  std::string filters;  // what the report covers: "pool d, since 2026-05-01"; "" for the whole log
  std::string logName;
  std::string created;                         // when, UTC
  std::string pool;                            // the pool asked for, "" for none
  std::optional<std::uint64_t> poolRemaining;  // the identities it still has to give
};

// The records of `filter` (WRITEs only) as a report into `target`; empty when written, else why not.
std::string writeOrderReport(ProgrammingLog& log, LogFilter filter, const ReportHeading& heading,
                             const OutputTarget& target);

}  // namespace pager::labels
