#pragma once
// The gang's WRITEs, a round at a time, as pagerctl shows them. On a terminal, one progress line per
// programmer on stderr, redrawn together; elsewhere one line per pager once its WRITE ends. The
// system's messages carry the programmer's port ("1-2: Write OK!!!"). The workers call in from
// their own threads; one lock keeps every line whole.

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/TransferObserver.h"

namespace pager::cli {

class GangConsole {
 public:
  // One programmer per port, in this order. `information`: where information messages go.
  GangConsole(bool quiet, std::ostream& information, const DeviceLibrary& library,
              const std::vector<std::string>& ports);
  ~GangConsole();
  GangConsole(const GangConsole&) = delete;
  GangConsole& operator=(const GangConsole&) = delete;

  // The observer of the programmer at `programmer` (its place among the ports), for its worker.
  TransferObserver& observer(std::size_t programmer);
  // The transfers from now on, one on each of the first names.size() programmers: "pager 5 of 12";
  // an empty name leaves its programmer out of the round.
  void startRound(const std::vector<std::string>& names);
  // Every worker has ended: the lines of this round stay as they are.
  void endRound();

 private:
  class Programmer;
  friend class Programmer;

  // Prints `line` on `out` whole, above the progress lines a terminal shows.
  void print(std::ostream& out, const std::string& line);
  void redraw();
  void eraseBoard();

  std::mutex mutex_;
  bool terminal_;  // progress lines are drawn: stderr is a terminal and not quiet
  bool summed_;    // one line sums up each WRITE: stderr is no terminal and not quiet
  std::ostream& information_;
  const DeviceLibrary& library_;
  std::vector<std::unique_ptr<Programmer>> programmers_;
  std::size_t busy_ = 0;        // programmers in this round
  std::size_t boardLines_ = 0;  // progress lines on the terminal now
};

}  // namespace pager::cli
