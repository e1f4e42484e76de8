/*
 * Settles whether a transfer starts, and with which log, by opening the log for writing and
 * looking at its problem text before anything else happens.
 */
#include "app/TransferLog.h"

namespace pager {

TransferLog openTransferLog(
    const LogChoice& choice, TransferKind kind, const std::string& pool,
    const std::function<void(const std::string& pool, const TakeResult&)>& poolRefused,
    const std::function<bool(const std::string& log, const std::string& problem)>& goOnWithoutLog) {
  // The default result has mayStart true and no log, so the transfer starts unrecorded and nobody
  // is asked.
  if (!choice.recording) return {};
  TransferLog opened{true, openProgrammingLog(choice.location, LogAccess::readWrite)};
  const std::string problem = opened.log->openProblem();
  if (problem.empty()) return opened;
  if (kind == TransferKind::write && !pool.empty()) {
    TakeResult refusal;
    refusal.message = problem;
    poolRefused(pool, refusal);
    return {false, nullptr};
  }
  if (!goOnWithoutLog(opened.log->name(), problem)) return {false, nullptr};
  return {};
}

}  // namespace pager
