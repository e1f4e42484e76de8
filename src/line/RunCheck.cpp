#include "line/RunCheck.h"

namespace pager {

namespace {

// Whose pager of its round, among the `ahead % roundSize` before it, shares address 1 or the
// serial number of `identities[ahead]`: its place, or nothing.
std::optional<std::size_t> earlierInRound(const std::vector<Identity>& identities, std::size_t ahead,
                                          std::size_t roundSize) {
  const Identity& identity = identities[ahead];
  for (std::size_t i = ahead - ahead % roundSize; i < ahead; ++i) {
    const Identity& earlier = identities[i];
    if ((earlier.address1 != 0 && earlier.address1 == identity.address1) ||
        (!earlier.serialNumber.empty() && earlier.serialNumber == identity.serialNumber))
      return i;
  }
  return std::nullopt;
}

}  // namespace

RunCheck checkRun(ProgrammingLog* log, const PagerSource& source, std::size_t count, std::size_t roundSize,
                  bool allowDuplicate) {
  RunCheck check;
  if (allowDuplicate || source.fromPool()) return check;
  const std::vector<Identity> identities = source.upcomingIdentities(count);
  check.pagers = identities.size();
  const auto problemAt = [&](std::size_t ahead) {
    return RunProblem{source.turnAt(ahead, identities[ahead]), {}, 0};
  };
  for (std::size_t ahead = 0; roundSize > 1 && ahead < identities.size(); ++ahead) {
    if (const std::optional<std::size_t> earlier = earlierInRound(identities, ahead, roundSize)) {
      RunProblem problem = problemAt(ahead);
      problem.earlierInRound = source.peek().number + static_cast<int>(*earlier);
      check.problems.push_back(std::move(problem));
    }
  }
  // A single pager is told from a holder once it is on its programmer.
  if (log == nullptr || identities.size() < 2) return check;
  const LogStatus read =
      log->holdersOfEach(identities, [&](std::size_t ahead, std::vector<IdentityHolder> holders) {
        RunProblem problem = problemAt(ahead);
        problem.holders = std::move(holders);
        check.problems.push_back(std::move(problem));
      });
  if (!read.ok) {
    check.ok = false;
    check.logProblem = read.message;
  }
  return check;
}

}  // namespace pager
