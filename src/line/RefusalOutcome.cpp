/*
 * Words a refusal for the log from its reason, leaving the pool's own answer to poolOutcome; on an
 * empty result ProductionLine::recordRefusal writes no record.
 */
#include "line/RefusalOutcome.h"

namespace pager {

namespace {

std::optional<std::string> poolOutcome(const TakeResult& take, const std::string& pool) {
  switch (take.outcome) {
    case TakeResult::Outcome::usedUp:
      return "refused: identity pool " + pool + " is used up";
    case TakeResult::Outcome::noPool:
      return "refused: the log has no identity pool named " + pool;
    // reserveFirst refuses with poolGaveNone only when the outcome is not taken, so of these two
    // just a failed take gets here, and it goes unrecorded.
    case TakeResult::Outcome::taken:
    case TakeResult::Outcome::failed:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refusalOutcome(const PagerRefusal& refusal, const std::string& pool) {
  switch (refusal.reason) {
    case PagerRefusal::Reason::held:
      return "refused: the identity is in another pager";
    case PagerRefusal::Reason::beingWritten:
      return "refused: another station is writing the identity";
    case PagerRefusal::Reason::poolGaveNone:
      return poolOutcome(refusal.take, pool);
    // Listed without a default, so that a compiler's switch warning can point out a reason added
    // later.
    case PagerRefusal::Reason::backupLinkFailed:
    case PagerRefusal::Reason::backupNotSaved:
    case PagerRefusal::Reason::serialNotRead:
    case PagerRefusal::Reason::reservationFailed:
      break;
  }
  return std::nullopt;
}

}  // namespace pager
