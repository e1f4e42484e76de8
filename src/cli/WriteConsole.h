#pragma once
// pagerctl write's side of the production line (line/LineObserver.h), on one programmer or on the
// gang of every programmer attached: it waits for Enter before each round after the first, asks
// about a duplicate identity on a terminal, prints each pager's backup and outcome in pagerctl's
// words (or as a JSON line) and the "next:" line, and has a second interrupt record the WRITEs
// under way as aborted. What it has seen gives the run's end report and exit status.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/ConsoleObserver.h"
#include "cli/GangConsole.h"
#include "cli/Interruption.h"
#include "cli/WriteLabels.h"
#include "cli/WriteSeries.h"
#include "line/LineObserver.h"
#include "line/ProductionLine.h"
#include "line/RunEnd.h"

namespace pager::cli {

// The outcome of a pager whose serial number could not be read back to tell it from a holder.
inline constexpr std::string_view kSerialNotReadOutcome = "not written: reading its serial number failed";
// The pagers after one whose record could not reach the log: the station reserves no more identities.
inline constexpr std::string_view kPoolOutOfReachOutcome =
    "not written: the programming log is out of reach, so the pool gives no identity";
inline constexpr std::string_view kLogOutOfReachOutcome =
    "not written: the programming log is out of reach, so no identity can be reserved";
// What the log keeps of a WRITE that a second interrupt aborted: no message of the system's.
inline constexpr std::string_view kInterruptedWriteOutcome = "interrupted: the pager is half-written";
// What every refusal of a held identity ends with.
inline constexpr std::string_view kAllowHint = " (--allow-duplicate writes it all the same)";

class WriteConsole final : public LineObserver {
 public:
  // On one programmer, whose transfers `single` shows, in `port`.
  WriteConsole(const WriteOptions& options, const Series& series, Interruption& interruption,
               ConsoleObserver& single, std::string port);
  // On the gang, whose transfers `gang` shows, in `ports` (in order).
  WriteConsole(const WriteOptions& options, const Series& series, Interruption& interruption,
               GangConsole& gang, std::vector<std::string> ports);

  // The line whose WRITEs a second interrupt records as aborted.
  void attach(ProductionLine& line) { line_ = &line; }
  // What pages each pager written verified.
  void pageAfterWrite(const TestPager& pager) { testPager_ = &pager; }
  // write --label: each pager written gets its label.
  void printLabels(WriteLabels& labels) { labels_ = &labels; }

  bool nextRound(const std::vector<PagerTurn>& pagers, bool first) override;
  bool writeDuplicate(const DuplicateQuestion& question) override;
  void transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) override;
  void transfersEnded(RoundStep step) override;
  void backedUp(std::size_t programmer, const PagerTurn& turn, const BackupResult& backup) override;
  void pagerEnded(const PagerOutcome& outcome) override;
  bool roundEnded(const std::vector<PagerOutcome>& round, const std::optional<PagerTurn>& next) override;
  void logWarnings(const std::vector<std::string>& warnings) override;

  // Reports how the run ended on stderr, as the series does; its exit status.
  int finish(const RunEnd& end);

 private:
  enum class Stopped { no, interrupted, noMoreInput, outputFailed };

  // "1-2: " before a gang's lines; nothing on one programmer.
  std::string prefix(std::size_t programmer) const;
  // "pagers 5 to 8 of 12 on the programmers in ports 1-1, 1-2, 1-3 and 1-4".
  std::string roundName(const std::vector<PagerTurn>& pagers) const;
  std::string abortReport(const std::vector<std::optional<PagerTurn>>& pagers) const;

  const WriteOptions& options_;
  const Series& series_;
  Interruption& interruption_;
  ConsoleObserver* single_ = nullptr;
  GangConsole* gang_ = nullptr;
  std::vector<std::string> ports_;
  ProductionLine* line_ = nullptr;
  const TestPager* testPager_ = nullptr;
  WriteLabels* labels_ = nullptr;
  Stopped stopped_ = Stopped::no;
  int worst_ = 0;  // the exit status of the worst pager so far
};

// A refused pager's outcome, "not written: ..." and why, and the run's exit status for it.
struct RefusalReport {
  std::string outcome;
  int status = 0;
};
RefusalReport refusalReport(const PagerRefusal& refusal, const PagerTurn& turn);

// Who holds the identity of `turn`, each holder once; `toldApart` as holderDescription takes it.
std::string holdersText(const std::vector<IdentityHolder>& holders, const PagerTurn& turn, bool toldApart);

}  // namespace pager::cli
