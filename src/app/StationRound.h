#pragma once
// A round of the station: one pager on each of several programmers, their WRITEs at once through
// the production line, which keeps each pager's fixed order (backup, identity, reservation, WRITE,
// record). The line runs on a worker thread of the round's own, so the window goes on answering;
// each programmer has its own link, job, image and settings, as pagerctl's gang has. What the
// workers report reaches the window's thread in order: progress is posted, a duplicate question
// waits for the technician's answer.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/WindowQueue.h"
#include "image/ConfigImage.h"
#include "line/LineObserver.h"
#include "line/ProductionLine.h"

namespace pager {

class DeviceLibrary;
class LocalTimeSource;
class Pauses;

// What a round tells the window, on its thread; `programmer` is a place among the ports opened.
struct RoundWindow {
  std::function<void(std::size_t programmer, int lowest, int highest)> progressRange;
  std::function<void(std::size_t programmer, int position)> progressPosition;
  std::function<void(std::size_t programmer)> progressStep;
  // A step's transfers start on the programmers that have a pager in it, as the line names it.
  std::function<void(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers)> transfersStart;
  // Whether a pager whose identity the log finds held is written all the same.
  std::function<bool(const DuplicateQuestion& question)> writeDuplicate;
  // One pager has ended, in programmer order, once every WRITE of the round has.
  std::function<void(const PagerOutcome& outcome)> pagerEnded;
  // The round has ended and its programmers are closed: every pager, and what the log could not do.
  std::function<void(const std::vector<PagerOutcome>& round, const std::vector<std::string>& logWarnings)>
      ended;
};

class StationRound final : public LineObserver {
 public:
  StationRound(DeviceLibrary& library, RoundWindow window, Pauses& pauses, const LocalTimeSource& localTime);
  // Stops the reports and waits for a round under way.
  ~StationRound() override;
  StationRound(const StationRound&) = delete;
  StationRound& operator=(const StationRound&) = delete;

  // Opens the programmers in `ports` for a round, each with its own copy of `image`; the ports
  // opened, in the order given. Not while a round runs.
  std::vector<std::string> open(const std::vector<std::string>& ports, const ConfigImage& image);
  // Starts the round: `turns[i]` on the i-th programmer opened (no more turns than those), into
  // `log` (nullptr: unrecorded).
  void start(std::vector<PagerTurn> turns, std::unique_ptr<ProgrammingLog> log, LineOptions options);
  // From start until `ended` has been told.
  bool busy() const { return busy_; }

  // LineObserver, on the worker thread.
  bool nextRound(const std::vector<PagerTurn>& pagers, bool first) override;
  bool writeDuplicate(const DuplicateQuestion& question) override;
  void transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) override;
  void transfersEnded(RoundStep step) override;
  void backedUp(std::size_t programmer, const PagerTurn& turn, const BackupResult& backup) override;
  void pagerEnded(const PagerOutcome& outcome) override;
  bool roundEnded(const std::vector<PagerOutcome>& round, const std::optional<PagerTurn>& next) override;
  void logWarnings(const std::vector<std::string>& warnings) override;

 private:
  class Programmer;

  void closeProgrammers();
  DeviceLibrary& library_;
  RoundWindow window_;
  Pauses& pauses_;
  const LocalTimeSource& localTime_;
  std::vector<std::unique_ptr<Programmer>> programmers_;
  std::unique_ptr<ProgrammingLog> log_;   // the worker's while the round runs
  std::vector<std::string> logWarnings_;  // the worker's until `ended`
  WindowQueue queue_;                     // outlives the worker, which the destructor joins
  std::atomic<bool> running_{false};      // the worker has not yet ended
  bool busy_ = false;
  std::thread worker_;
};

}  // namespace pager
