#pragma once
// The production line: pagers written on one programmer or on a gang of them, a round at a time, each
// pager in one fixed order: its backup, its identity, the reservation of that identity in the log,
// its WRITE, and the record that ends the reservation. A pager refused before its WRITE is left
// untouched, recorded as refused when its identity was the reason, and gives back an identity it
// took; one whose WRITE fails gives it back too, or keeps it spoiled once its header page began.
// Neither face (pagerctl, the window) orders these steps of its own: both run the line, and keep
// only their words, through a LineObserver.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/ConfigImage.h"
#include "line/LineObserver.h"
#include "line/LineProgrammer.h"
#include "line/PagerOutcome.h"
#include "line/PagerSource.h"
#include "line/RunEnd.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct LineOptions {
  // The folder that keeps each pager's image before it is written; nothing: no backup.
  std::optional<std::filesystem::path> backupFolder;
  // Write an identity another pager holds without asking (--allow-duplicate); recorded so.
  bool allowDuplicate = false;
  // This station as reservations name it, before the programmer's port; "" for this host's name.
  std::string host;
};

class ProductionLine {
 public:
  // `log` keeps the reservations and records, opened LogAccess::readWrite; nullptr writes without
  // one, as the technician asked (--no-log). It and `observer` outlive the line.
  ProductionLine(ProgrammingLog* log, LineObserver& observer, LineOptions options);

  // Writes `count` pagers of `source` in rounds, one pager on each programmer, in their order;
  // a round has fewer pagers when the run has fewer left, or the series' identities run out. The
  // run ends after a round with a pager not written, or a record that could not reach the log.
  RunEnd run(PagerSource& source, int count, std::span<const LineProgrammer> programmers);

  // One round: `round[i]` on `programmers[i]`, each in the fixed order; every pager reported
  // (LineObserver::pagerEnded), in order, once every WRITE has ended.
  std::vector<PagerOutcome> writeRound(std::vector<PagerTurn> round,
                                       std::span<const LineProgrammer> programmers);

  // Records every WRITE under way as ended by `outcome`, its pager maybe holding its identity
  // (spoiled): for a face that aborts a WRITE. Safe from any thread; the warnings of the records
  // that could not reach the log.
  std::vector<std::string> recordAborted(std::string_view outcome);

 private:
  // A WRITE under way, for recordAborted.
  struct Writing {
    PagerOutcome pager;
    ConfigImage image;  // as the WRITE sends it
  };

  void backUp(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers);
  void reserve(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers);
  // The first reservation of a pager's identity: taken from its pool, or the turn's own asked for.
  // True when it is held and the pager must be told apart from its holders.
  bool reserveFirst(PagerOutcome& pager);
  // A held identity again, now that the pager's serial number is known.
  void reserveAgain(PagerOutcome& pager, std::optional<std::string> pagerSerial);
  // Applies a reservation's answer: reserved, or the refusal it makes.
  void settle(PagerOutcome& pager, const Reservation& reservation, bool allowed);
  void write(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers);
  void record(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers);
  // A pager refused for its identity before it reserved one: recorded so, with nothing to end.
  void recordRefusal(PagerOutcome& pager, const ConfigImage& image);
  LogRecord recordOf(const PagerOutcome& pager, std::string outcome, const ConfigImage& image,
                     bool headerBegun) const;
  std::string station(const std::string& port) const;
  // Whether another station is writing a pager with a holder's identity now.
  bool beingWritten(const std::vector<IdentityHolder>& holders) const;

  ProgrammingLog* log_;
  LineObserver& observer_;
  LineOptions options_;
  std::vector<std::int64_t> roundReservations_;  // made by the round under way
  std::mutex writingMutex_;                      // recordAborted comes from another thread
  std::vector<Writing> writing_;
};

}  // namespace pager
