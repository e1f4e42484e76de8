#pragma once
// The record of a WRITE that has just passed, found again in the log to make its pager's label:
// the newest "Write OK!!!" of its serial number and address 1.

#include <cstdint>
#include <optional>
#include <string>

#include "log/ProgrammingLog.h"

namespace pager {

struct NewestWrite {
  std::optional<LogRecord> record;
  std::string problem;  // why there is none: the log cannot be read, or holds no such record
};

NewestWrite newestWrite(ProgrammingLog& log, const std::string& serialNumber, std::uint32_t address1);

}  // namespace pager
