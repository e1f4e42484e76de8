#pragma once
// How a face (pagerctl, the window) takes part in a run of the line: it answers the line's
// questions (the next round, a duplicate identity) and shows its progress and outcomes in its own
// words. Every call comes from the thread that runs the line, in the programmers' order.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "line/PagerOutcome.h"
#include "line/PagerTurn.h"
#include "log/ProgrammingLog.h"

namespace pager {

// A pager whose identity the log shows held by another pager, or by a pager it cannot be told
// from, as the technician is asked about it.
struct DuplicateQuestion {
  std::size_t programmer = 0;
  std::string port;
  PagerTurn turn;
  std::vector<IdentityHolder> holders;
  std::optional<std::string> pagerSerial;  // what the pager holds; nothing: it cannot be told apart
};

// What a round's transfers are doing, for a face that shows them.
enum class RoundStep { backup, write };

class LineObserver {
 public:
  virtual ~LineObserver() = default;

  // Before each round, the run's first included: `pagers` are to be written, one on each of the
  // first pagers.size() programmers. False stops the run before it (the face knows why: an
  // interrupt, no more input).
  virtual bool nextRound(const std::vector<PagerTurn>& pagers, bool first) = 0;
  // True writes the pager all the same, and its record says so; false leaves it untouched.
  virtual bool writeDuplicate(const DuplicateQuestion& question) = 0;

  // The transfers of a step start on the programmers that have an entry in `pagers` (nothing:
  // that programmer sits this step out), and end.
  virtual void transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) = 0;
  virtual void transfersEnded(RoundStep step) = 0;
  // The backup of the pager on `programmer` has ended, before any WRITE of its round.
  virtual void backedUp(std::size_t programmer, const PagerTurn& turn, const BackupResult& backup) = 0;
  // One pager of the round has ended, refused or written: in programmer order, once the round's
  // WRITEs have all ended.
  virtual void pagerEnded(const PagerOutcome& outcome) = 0;
  // The round has ended, each of its pagers reported; `next` is the pager after it, when the source
  // has one. False stops the run here (the face could not report the round).
  virtual bool roundEnded(const std::vector<PagerOutcome>& round, const std::optional<PagerTurn>& next) = 0;
  // What the log could not do, each warning once a round (a log that failed for every pager of a
  // round says so once): a record that went to the pending file, a holder that could not be read.
  virtual void logWarnings(const std::vector<std::string>& warnings) = 0;
};

}  // namespace pager
