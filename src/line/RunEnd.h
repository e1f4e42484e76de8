#pragma once
// Where and why a run of the line ended.

#include <optional>

#include "line/PagerTurn.h"

namespace pager {

struct RunEnd {
  enum class Stop {
    done,        // every pager asked for was written
    byFace,      // LineObserver::nextRound or roundEnded said no
    overflow,    // the next pager's identity is past the last one any pager takes
    notWritten,  // a pager of the last round was refused or its WRITE failed
    logLost,     // a record of the last round could not reach the log: no more reservations
  };
  Stop stop = Stop::done;
  // The first pager the run did not write or try: the one to go on from; nothing after `done`.
  std::optional<PagerTurn> next;
  int written = 0;  // pagers written well
};

}  // namespace pager
