#pragma once
// The check of a whole run before its first pager: its pagers are not on the programmers yet, so
// none can be told from a holder of its identity, and any identity the log shows held (written,
// spoiled, or being written) refuses the run; so do two pagers of one round that would get one
// address 1 or serial number, log or no log, as pagers written at once cannot be told apart.
// The identities are looked up together by the log's index (ProgrammingLog::holdersOfEach), never
// by a scan.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "line/PagerSource.h"
#include "line/PagerTurn.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct RunProblem {
  // The pager at fault, with its place in the run, its row and its identity.
  PagerTurn turn;
  std::vector<IdentityHolder> holders;  // what the log holds of its identity
  int earlierInRound = 0;               // else: the number of the pager of its round with the same identity
};

struct RunCheck {
  bool ok = true;          // the log answered for every pager
  std::string logProblem;  // why not
  std::size_t pagers = 0;  // pagers of the run checked
  std::vector<RunProblem> problems;

  bool mayStart() const { return ok && problems.empty(); }
};

// The next `count` pagers of `source` in rounds of `roundSize`, against `log` (nothing: no log, and
// only the rounds are checked). A run of one pager, and one whose identities come from a pool, is
// checked pager by pager as it is reserved; with `allowDuplicate` nothing is checked.
RunCheck checkRun(ProgrammingLog* log, const PagerSource& source, std::size_t count, std::size_t roundSize,
                  bool allowDuplicate);

}  // namespace pager
