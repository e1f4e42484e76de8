#pragma once
// How one pager of a round ended: refused before it was touched, or written (well or not), with
// what its backup and its record in the log came to.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "line/PagerRefusal.h"
#include "line/PagerTurn.h"
#include "link/PagerBackup.h"
#include "link/TransferJob.h"

namespace pager {

struct PagerOutcome {
  std::size_t programmer = 0;  // its place among the line's programmers
  std::string port;
  PagerTurn turn;                              // with the identity the pager was to get
  std::optional<PagerRefusal> refusal;         // not written, not tried
  TransferResult result = TransferResult::ok;  // tried: how its WRITE ended
  std::optional<BackupResult> backup;          // when one was asked for
  bool headerBegun = false;                    // its WRITE began the header page (TransferJob::headerBegun)
  bool duplicateAllowed = false;               // written over a holder of its identity, on purpose
  std::int64_t reservation = 0;                // the reservation its record ended; 0 for none
  std::string logWarning;                      // its record could not reach the log: where it went instead
  // The identities its pool set aside as used elsewhere before it took one, one line each.
  std::vector<std::string> poolWarnings;

  bool tried() const { return !refusal; }
  bool written() const { return !refusal && result == TransferResult::ok; }
};

}  // namespace pager
