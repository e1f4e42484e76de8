/*
 * Makes one log record of each transfer and prints the warnings that come back. record reaches the
 * log through log, so whichever of the two is called first opens it and later calls share it.
 */
#include "cli/TransferRecorder.h"

#include <algorithm>
#include <iostream>

#include "cli/Verb.h"

namespace pager::cli {

ProgrammingLog* TransferRecorder::log() {
  if (common_.noLog) return nullptr;
  // Without the lock two threads could each open a log at the first use. It covers the opening
  // only, not what callers do with the returned log.
  const std::lock_guard lock(mutex_);
  if (!log_) log_ = openProgrammingLog(chosenLogLocation(common_));
  return log_.get();
}

std::string TransferRecorder::record(TransferKind kind, std::string_view outcome, const std::string& port,
                                     const PagerSettings& identity, const ConfigImage& image,
                                     const std::string& source, const std::string& backup,
                                     const std::string& pool, bool headerBegun) {
  ProgrammingLog* kept = log();
  if (kept == nullptr) return {};
  return kept->record(
      transferRecord(kind, std::string(outcome), port, identity, image, source, backup, pool, headerBegun));
}

void warnAboutLog(const std::vector<std::string>& warnings) {
  std::vector<std::string> printed;
  for (const std::string& warning : warnings) {
    // An empty text stands for a record that was kept, so the warnings "", "a" and "a" print one
    // line.
    if (warning.empty() || std::ranges::find(printed, warning) != printed.end()) continue;
    std::cerr << failureLine("warning: programming log: " + warning) << std::flush;
    printed.push_back(warning);
  }
}

}  // namespace pager::cli
