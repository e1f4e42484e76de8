/*
 * Looks identities up in the programming log and turns a match into a refusal or a question to the
 * technician. Every check goes through find, which also gathers the warnings of a log that cannot
 * answer. checkRun comes before a run of several pagers; for a pager on the programmer,
 * mustTellApart asks without its serial number, and refusal then decides with it.
 */
#include "cli/IdentityGuard.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "cli/Verb.h"

namespace pager::cli {

namespace {

constexpr std::string_view kAllowHint = " (--allow-duplicate writes it all the same)";

// "address 1 100 was written into a pager on ..., from in.sav, and this pager holds no serial
// number to tell them apart".
std::string describe(const DuplicateFinding& finding, const PagerSettings& identity) {
  std::string text =
      duplicateDescription(finding, identity.address.address[0], identity.function.serialNumber);
  if (finding.verdict == DuplicateFinding::Verdict::unknownPager)
    text += ", and this pager holds no serial number to tell them apart";
  return text;
}

// "y" or "yes", in any case; anything else, and the end of input, is No.
bool writeAnyway(const std::string& question) {
  std::cerr << question << ". Write it anyway? [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::cerr << '\n';
    return false;
  }
  // Whitespace goes wherever it stands, so "Y" followed by a carriage return still counts as "y".
  // The casts matter: isspace and tolower are undefined for a negative char.
  std::erase_if(answer, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  std::ranges::transform(answer, answer.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return answer == "y" || answer == "yes";
}

}  // namespace

DuplicateFinding IdentityGuard::find(const PagerSettings& identity,
                                     const std::optional<std::string>& pagerSerial) {
  ProgrammingLog* log = active_ ? recorder_.log() : nullptr;
  // With --allow-duplicate, or without a log, nothing is queried and the caller gets a default
  // finding.
  if (log == nullptr) return {};
  DuplicateFinding finding =
      findDuplicate(*log, identity.address.address[0], identity.function.serialNumber, pagerSerial);
  // Said once for the run: the pagers after it go on unchecked for the same reason.
  if (finding.verdict == DuplicateFinding::Verdict::logUnreadable &&
      std::ranges::find(unreadable_, finding.problem) == unreadable_.end()) {
    // unreadable_ outlives takeWarnings, which empties only warnings_; the same problem met at a
    // later pager therefore adds no second warning, while a new problem does.
    unreadable_.push_back(finding.problem);
    warnings_.push_back("duplicates were not checked (" + finding.problem + ")");
  }
  return finding;
}

int IdentityGuard::checkRun(const std::vector<PagerTurn>& turns, const Series& series) {
  if (turns.size() < 2) return exitSuccess;
  std::size_t found = 0;
  for (const PagerTurn& turn : turns) {
    const DuplicateFinding finding = find(turn.settings, std::nullopt);
    // Later pagers are not looked up once the log fails, but duplicates counted so far still
    // refuse the run.
    if (finding.verdict == DuplicateFinding::Verdict::logUnreadable) break;
    // No stop at the first duplicate: the loop goes on so that each one gets its line and the
    // closing count is complete.
    if (!finding.duplicate()) continue;
    ++found;
    const PagerSettings& identity = turn.settings;
    std::cerr << failureLine(
        series.pagerWithIdentity(turn) + ": " +
        duplicateDescription(finding, identity.address.address[0], identity.function.serialNumber));
  }
  warnAboutLog(takeWarnings());
  if (found == 0) return exitSuccess;
  return reportFailure("nothing written: " + std::to_string(found) + " of the " +
                       std::to_string(turns.size()) +
                       " pagers would get an identity given to a pager before" + std::string(kAllowHint));
}

bool IdentityGuard::mustTellApart(const PagerSettings& identity) {
  return find(identity, std::nullopt).duplicate();
}

std::optional<std::string> IdentityGuard::refusal(const PagerSettings& identity,
                                                  const std::optional<std::string>& pagerSerial,
                                                  const std::string& who) {
  const DuplicateFinding finding = find(identity, pagerSerial);
  if (!finding.duplicate()) return std::nullopt;
  const std::string why = describe(finding, identity);
  // Only an unknownPager finding may be asked about; any other duplicate is refused outright. The
  // terminal tests stand before writeAnyway, so that piped input is never consumed as an answer.
  if (finding.verdict == DuplicateFinding::Verdict::unknownPager && ::isatty(STDIN_FILENO) == 1 &&
      ::isatty(STDERR_FILENO) == 1 && writeAnyway(who + ": " + why))
    return std::nullopt;
  return "not written: " + why + std::string(kAllowHint);
}

}  // namespace pager::cli
