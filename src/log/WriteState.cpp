/*
 * Sorts a WRITE's log record into one of three states by its outcome text and headerBegun, and
 * tallies records by state.
 */
#include "log/WriteState.h"

namespace pager {

WriteState writeState(const LogRecord& record) {
  // Success is tested first, so headerBegun only tells failures apart.
  if (record.outcome.ends_with("OK!!!") || record.outcome == kReleasedWritten) return WriteState::written;
  return record.headerBegun ? WriteState::spoiled : WriteState::failed;
}

std::string_view writeStateName(WriteState state) {
  switch (state) {
    case WriteState::written:
      return "written";
    case WriteState::failed:
      return "FAILED";
    case WriteState::spoiled:
      return "SPOILED";
  }
  return "";
}

bool identityGivenBack(const LogRecord& record) {
  return !record.pool.empty() && finishedStateName(record.outcome, record.headerBegun) == kReturnedState &&
         record.outcome != kReleasedWritten;
}

void WriteCounts::add(const LogRecord& record) {
  switch (writeState(record)) {
    case WriteState::written:
      ++written;
      break;
    case WriteState::failed:
      ++failed;
      break;
    case WriteState::spoiled:
      ++spoiled;
      break;
  }
  // Counted on top of the state: a failed WRITE whose identity went back adds one to failed and
  // one to givenBack.
  if (identityGivenBack(record)) ++givenBack;
}

}  // namespace pager
