#pragma once
// What became of the pager of a WRITE's record, as an order's report counts it and marks the
// pagers to take out of the order.

#include <cstdint>
#include <string_view>

#include "log/ProgrammingLog.h"

namespace pager {

enum class WriteState {
  written,  // "Write OK!!!", or released as written
  failed,   // the pager was not changed: it goes back to be written again
  spoiled   // the WRITE failed after its header page began: the pager may hold the identity
};

WriteState writeState(const LogRecord& record);
// "written", "FAILED", "SPOILED": the pagers to take out stand out in capitals.
std::string_view writeStateName(WriteState state);
// A failed WRITE whose pool identity went back to its pool, free for the next pager.
bool identityGivenBack(const LogRecord& record);

struct WriteCounts {
  std::uint64_t written = 0, failed = 0, spoiled = 0, givenBack = 0;

  void add(const LogRecord& record);
  std::uint64_t takeOut() const { return failed + spoiled; }
};

}  // namespace pager
