/*
 * Speaks for a run of WRITEs at the terminal: it asks before a round or a duplicate, reports how
 * each pager ended, and turns the end of the run into an exit status. It serves either one
 * programmer or a gang, and the constructor used decides which of single_ and gang_ is set; the
 * other methods branch on that. Two fields carry results forward to finish: pagerEnded raises
 * worst_ to the highest status so far, and nextRound and roundEnded leave in stopped_ why they
 * returned false.
 */
#include "cli/WriteConsole.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "cli/ProgrammerSession.h"
#include "cli/StandardOutput.h"
#include "cli/TransferRecorder.h"
#include "cli/Verb.h"
#include "line/HolderText.h"
#include "link/WritePager.h"

namespace pager::cli {

namespace {

// "y" or "yes", in any case; anything else, and the end of input, is No.
bool writeAnyway(const std::string& question) {
  // Asked on stderr, so that the question does not end up in output redirected from stdout.
  std::cerr << question << ". Write it anyway? [y/N] " << std::flush;
  std::string answer;
  // At the end of input no Enter has closed the question's line, so the line break is printed
  // here.
  if (!std::getline(std::cin, answer)) {
    std::cerr << '\n';
    return false;
  }
  // Removes white space anywhere in the answer, a carriage return included. The casts matter
  // because isspace and tolower are undefined for a negative char.
  std::erase_if(answer, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  std::ranges::transform(answer, answer.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return answer == "y" || answer == "yes";
}

// Why a held identity is not written: its holders, and that the pager could not be told from them.
std::string heldText(const std::vector<IdentityHolder>& holders, const PagerTurn& turn,
                     const std::optional<std::string>& pagerSerial) {
  std::string text = holdersText(holders, turn, pagerSerial.has_value());
  if (!pagerSerial) text += ", and this pager holds no serial number to tell them apart";
  return text;
}

}  // namespace

std::string holdersText(const std::vector<IdentityHolder>& holders, const PagerTurn& turn, bool toldApart) {
  std::string text;
  for (const IdentityHolder& holder : holders)
    text += (text.empty() ? "" : "; ") + holderDescription(holder, turn.identity(), toldApart);
  return text;
}

RefusalReport refusalReport(const PagerRefusal& refusal, const PagerTurn& turn) {
  using Reason = PagerRefusal::Reason;
  // A failure on the link to the pager gives exitLinkFailure; a refusal over files, the pool or a
  // held identity gives exitBadInput. reservationFailed leaves the switch for the return at the
  // end.
  switch (refusal.reason) {
    case Reason::backupLinkFailed:
      return {"not written: its backup failed", exitLinkFailure};
    case Reason::backupNotSaved:
      return {"not written: its backup could not be saved", exitBadInput};
    case Reason::poolGaveNone:
      return {"not written: " + refusal.message, exitBadInput};
    case Reason::serialNotRead:
      return {std::string(kSerialNotReadOutcome), exitLinkFailure};
    case Reason::held:
      return {
          "not written: " + heldText(refusal.holders, turn, refusal.pagerSerial) + std::string(kAllowHint),
          exitBadInput};
    case Reason::beingWritten:
      return {"not written: " + holdersText(refusal.holders, turn, false), exitBadInput};
    case Reason::reservationFailed:
      break;
  }
  return {"not written: its identity could not be reserved: " + refusal.message, exitBadInput};
}

WriteConsole::WriteConsole(const WriteOptions& options, const Series& series, Interruption& interruption,
                           ConsoleObserver& single, std::string port)
    : options_(options),
      series_(series),
      interruption_(interruption),
      single_(&single),
      ports_{std::move(port)} {}

// ports_ is indexed by programmer, so the ports have to come in the same order as the gang's
// programmers and the pagers of each round.
WriteConsole::WriteConsole(const WriteOptions& options, const Series& series, Interruption& interruption,
                           GangConsole& gang, std::vector<std::string> ports)
    : options_(options),
      series_(series),
      interruption_(interruption),
      gang_(&gang),
      ports_(std::move(ports)) {}

std::string WriteConsole::prefix(std::size_t programmer) const {
  return gang_ != nullptr ? ports_[programmer] + ": " : std::string();
}

// For three pagers numbered 4 to 6 of 10 on ports A, B and C this gives "pagers 4 to 6 of 10 on
// the programmers in ports A, B and C". The pager at index i is taken to be on ports_[i], so a
// shorter last round names only the first ports.
std::string WriteConsole::roundName(const std::vector<PagerTurn>& pagers) const {
  if (gang_ == nullptr) return series_.pagerName(pagers.front().number);
  std::string ports;
  for (std::size_t i = 0; i < pagers.size(); ++i)
    ports += (i == 0 ? "" : i + 1 == pagers.size() ? " and " : ", ") + ports_[i];
  const std::string count = std::to_string(options_.count);
  if (pagers.size() == 1)
    return "pager " + std::to_string(pagers.front().number) + " of " + count + " on the programmer in port " +
           ports;
  return "pagers " + std::to_string(pagers.front().number) + " to " + std::to_string(pagers.back().number) +
         " of " + count + " on the programmers in ports " + ports;
}

bool WriteConsole::nextRound(const std::vector<PagerTurn>& pagers, bool first) {
  // Looked at before the wait, so that an interruption during the last round does not first ask
  // for more pagers.
  if (interruption_.requested()) {
    stopped_ = Stopped::interrupted;
    return false;
  }
  if (first || waitForNextPagers(roundName(pagers))) return true;
  // The wait fails both when it is interrupted and when input ends; finish words the two
  // differently.
  stopped_ = interruption_.requested() ? Stopped::interrupted : Stopped::noMoreInput;
  return false;
}

// Asks only when a person can both see the question and answer it, so stdin and stderr both have
// to be terminals. In a script the answer is No.
bool WriteConsole::writeDuplicate(const DuplicateQuestion& question) {
  // A pager told apart from the holder by its serial number is another pager: refused, never asked.
  if (question.pagerSerial || ::isatty(STDIN_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1) return false;
  return writeAnyway(prefix(question.programmer) + series_.pagerWithIdentity(question.turn) + ": " +
                     heldText(question.holders, question.turn, question.pagerSerial));
}

// Builds the whole text in advance, before the WRITE it speaks of. A single programmer's pager has
// to be there, and a gang needs at least one, as `first` is used without a check. The command to
// go on starts at the first pager of the round: with a count of 10 and first number 4, 10 - 4 + 1
// = 7 pagers remain.
std::string WriteConsole::abortReport(const std::vector<std::optional<PagerTurn>>& pagers) const {
  constexpr std::string_view kHalfWritten = "is half-written, interrupted again: write it again";
  if (gang_ == nullptr)
    return (single_->drawsBar() ? "\n" : "") + series_.endReport(*pagers.front(), std::string(kHalfWritten));
  std::string report;
  for (std::size_t i = 0; i < pagers.size(); ++i) {
    if (pagers[i])
      report += failureLine(ports_[i] + ": " + series_.pagerWithIdentity(*pagers[i]) + " " +
                            std::string(kHalfWritten));
  }
  const auto first = std::ranges::find_if(pagers, [](const auto& pager) { return pager.has_value(); });
  return report + failureLine("to go on: " +
                              series_.goOnCommand(**first, options_.count - (*first)->number + 1, true));
}

void WriteConsole::transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) {
  if (step == RoundStep::write) {
    // Set before the round's first line, which a terminal holding its output would keep waiting.
    interruption_.transferStarts(abortReport(pagers), [this] {
      // line_ is looked up when the callback runs, not when it is handed over, and the callback
      // holds `this`, so the console has to live until the transfer has ended.
      if (line_ != nullptr) warnAboutLog(line_->recordAborted(kInterruptedWriteOutcome));
    });
  }
  if (single_ != nullptr) {
    if (step == RoundStep::write)
      single_->nameTransfer(options_.count > 1 ? "WRITE " + series_.pagerName(pagers.front()->number)
                                               : "WRITE");
    return;
  }
  // A programmer without a pager gets an empty name instead of being left out, which keeps each
  // name at its programmer's index.
  std::vector<std::string> names;
  for (const std::optional<PagerTurn>& pager : pagers)
    names.push_back(pager ? series_.pagerName(pager->number) : std::string());
  gang_->startRound(names);
}

void WriteConsole::transfersEnded(RoundStep step) {
  // Pairs with transferStarts, which is called for the write step only.
  if (step == RoundStep::write) interruption_.transferEnded();
  if (gang_ != nullptr) gang_->endRound();
}

void WriteConsole::backedUp(std::size_t programmer, const PagerTurn&, const BackupResult& backup) {
  std::cerr << failureLine(prefix(programmer) + reportBackup(backup).line);
}

void WriteConsole::pagerEnded(const PagerOutcome& outcome) {
  for (const std::string& warning : outcome.poolWarnings) std::cerr << failureLine("warning: " + warning);
  // The JSON line goes out for each pager that was tried, failed ones too. With --json the test
  // page report below moves to stderr, so that stdout keeps to JSON lines.
  if (options_.json && outcome.tried())
    std::cout << pagerJsonLine(outcome.turn, outcome.port, outcome.result) << '\n';
  if (outcome.written()) {
    if (testPager_ != nullptr)
      testPager_->page(outcome, options_.json ? std::cerr : std::cout, prefix(outcome.programmer));
    if (labels_ != nullptr) labels_->pagerWritten(outcome);
    return;
  }
  const RefusalReport report = outcome.refusal ? refusalReport(*outcome.refusal, outcome.turn)
                                               : RefusalReport{"failed", exitStatusOf(outcome.result)};
  // The highest status wins and is never lowered: a refusal with 2 followed by a link failure with
  // 3 ends as 3, whatever is written afterwards.
  worst_ = std::max(worst_, report.status);
  if (gang_ == nullptr) {
    std::cerr << series_.endReport(outcome.turn, report.outcome);
    return;
  }
  // The one failed pager again, on its own programmer, with its identity.
  std::cerr << failureLine(outcome.port + ": " + series_.pagerWithIdentity(outcome.turn) + " " +
                           report.outcome)
            << failureLine("to write it again: " + series_.goOnCommand(outcome.turn, 1, false, outcome.port));
}

bool WriteConsole::roundEnded(const std::vector<PagerOutcome>& round, const std::optional<PagerTurn>& next) {
  // A run that ends here says so in its end report, not in a "next:" line.
  if (!std::ranges::all_of(round, &PagerOutcome::written)) return true;
  // The next identity is printed only when there is one and neither --json nor a pool is in use.
  // Otherwise the output is just flushed and checked, so a full disk stops the series here and not
  // after further pagers.
  const bool reported = options_.json || !options_.pool.empty() || !next ? standardOutputWorks()
                                                                         : reportNextIdentity(next->settings);
  if (!reported) stopped_ = Stopped::outputFailed;
  return reported;
}

void WriteConsole::logWarnings(const std::vector<std::string>& warnings) { warnAboutLog(warnings); }

// The cases that go on from end.next use it without a check, so the caller has to set it for them;
// only done and notWritten manage without.
int WriteConsole::finish(const RunEnd& end) {
  switch (end.stop) {
    case RunEnd::Stop::done:
      return worst_;
    case RunEnd::Stop::overflow:
      return series_.endsAt(*end.next, overflowOutcome(identityOverflow(end.next->settings)), exitBadInput);
    case RunEnd::Stop::notWritten:
      // Each pager not written has had its lines; a gang's run names where the series goes on.
      if (gang_ != nullptr && end.next)
        std::cerr << series_.endReport(*end.next, "not written: the series stopped");
      return worst_;
    // At least exitBadInput, but an earlier link failure keeps its higher status. With a pool the
    // message names the pool instead of the log.
    case RunEnd::Stop::logLost:
      return series_.endsAt(
          *end.next, std::string(options_.pool.empty() ? kLogOutOfReachOutcome : kPoolOutOfReachOutcome),
          std::max(worst_, static_cast<int>(exitBadInput)));
    // The console itself ended the run by returning false, so the reason is in stopped_ and is
    // sorted out below.
    case RunEnd::Stop::byFace:
      break;
  }
  const int number = end.next->number;
  switch (stopped_) {
    case Stopped::interrupted:
      return series_.endsAt(*end.next, interruptedOutcome(number), exitBadInput);
    case Stopped::outputFailed:
      // The reason standard output failed is printed first, then where the series can go on.
      reportOutputFailure();
      return series_.endsAt(*end.next, outputFailedOutcome(number), exitBadInput);
    case Stopped::noMoreInput:
    case Stopped::no:
      break;
  }
  return series_.endsAt(*end.next, "not written: no more input", exitBadInput);
}

}  // namespace pager::cli
