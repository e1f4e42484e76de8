#pragma once
// The programming log a READ, a WRITE or a round of WRITEs is recorded in (a WRITE's identity is
// also guarded by it), opened as it starts, on the window's thread.

#include <functional>
#include <memory>
#include <string>

#include "app/LogChoice.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct TransferLog {
  bool mayStart = true;
  std::unique_ptr<ProgrammingLog> log;  // nullptr: unrecorded, as the technician chose or agreed
};

// A log that cannot be written refuses a WRITE whose identity comes from the pool `pool`
// (`poolRefused`, the pager untouched): a pool's identity is known only to the log, and without it
// the pages' identity, perhaps the pool's last one, would be written again. Anything else goes on
// unrecorded once `goOnWithoutLog(log, problem)` agrees.
TransferLog openTransferLog(
    const LogChoice& choice, TransferKind kind, const std::string& pool,
    const std::function<void(const std::string& pool, const TakeResult&)>& poolRefused,
    const std::function<bool(const std::string& log, const std::string& problem)>& goOnWithoutLog);

}  // namespace pager
