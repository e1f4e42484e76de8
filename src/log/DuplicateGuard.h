#pragma once
// The guard against one identity in two pagers: has the log seen address 1 or the serial number
// written into another pager? "Another" is told apart by the serial number the pager on the
// programmer holds now, read back before the WRITE; a pager that holds none cannot be told apart,
// and whoever writes it must ask.

#include <cstdint>
#include <optional>
#include <string>

#include "log/ProgrammingLog.h"

namespace pager {

struct DuplicateFinding {
  enum class Verdict {
    none,          // no verified WRITE gave a pager this address 1 or serial number
    samePager,     // only the pager on the programmer has it: writing it again is no duplicate
    anotherPager,  // a pager with another serial number has it
    unknownPager,  // a pager has it, and the one on the programmer holds no serial number to compare
    logUnreadable  // the log could not be read: `problem` says why
  };
  Verdict verdict = Verdict::none;
  std::optional<LogRecord> earlier;  // the latest verified WRITE that holds the identity
  std::string problem;

  // anotherPager or unknownPager: the WRITE must not go on without the technician's word.
  bool duplicate() const { return verdict == Verdict::anotherPager || verdict == Verdict::unknownPager; }
};

// Looks for verified WRITEs ("Write OK!!!") that gave a pager `address1` (as its address 1; 0 is
// no address) or `serialNumber` (empty is none). `pagerSerial` is what the pager on the
// programmer holds now, nothing when it holds no configuration.
DuplicateFinding findDuplicate(ProgrammingLog& log, std::uint32_t address1, const std::string& serialNumber,
                               const std::optional<std::string>& pagerSerial);

// "address 1 1234567 and serial number 0000000101 were written into another pager on
// 2026-12-18T04:13:36Z by tech on bench-2, from orders.csv row 3": what a refusal or a question
// says of a duplicate finding.
std::string duplicateDescription(const DuplicateFinding& finding, std::uint32_t address1,
                                 const std::string& serialNumber);

}  // namespace pager
