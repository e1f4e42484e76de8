#pragma once
// One identity in two pagers: what the programming log holds, what the pager on the programmer
// holds, and whether a WRITE of the guarded identity goes ahead. pagerctl and the window both run
// this table (pagerctl refuses where the window asks and gets No, its default), so that neither
// writes what the other refuses.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "image/PagerSettings.h"
#include "log/ProgrammingLog.h"
#include "support/LineCases.h"

namespace pager::test {

// The identity every case writes.
inline constexpr std::uint32_t kGuardedAddress = 100;
inline constexpr const char* kGuardedSerial = "0000000001";
// What the earlier record says of where and when, as a refusal names it.
inline constexpr const char* kEarlierTime = kOtherTime;
inline constexpr const char* kEarlierSource = kOtherSource;

struct DuplicateCase {
  const char* name;
  // The earlier record in the log: address 1 and serial number it gave a pager, and how it ended.
  std::uint32_t earlierAddress;
  const char* earlierSerial;
  TransferKind earlierKind;
  const char* earlierOutcome;
  // The pager on the programmer: nullptr when blank, else the serial number its configuration
  // holds ("" for none).
  const char* pagerSerial;
  bool forced;   // pagerctl's --allow-duplicate, Yes to the window's question
  bool written;  // the WRITE went ahead
};

inline void PrintTo(const DuplicateCase& c, std::ostream* out) { *out << c.name; }

inline std::vector<DuplicateCase> duplicateCases() {
  constexpr TransferKind write = TransferKind::write;
  constexpr TransferKind read = TransferKind::read;
  return {
      {"the same pager again", 100, "0000000001", write, "Write OK!!!", "0000000001", false, true},
      {"address 1 in another pager", 100, "0000000007", write, "Write OK!!!", "0000000001", false, false},
      {"serial number in another pager", 200, "0000000001", write, "Write OK!!!", "0000000002", false, false},
      {"another pager, forced", 100, "0000000001", write, "Write OK!!!", "0000000002", true, true},
      {"a blank pager", 100, "0000000001", write, "Write OK!!!", nullptr, false, false},
      {"a blank pager, forced", 100, "0000000001", write, "Write OK!!!", nullptr, true, true},
      {"a pager without a serial number", 100, "0000000001", write, "Write OK!!!", "", false, false},
      {"a failed WRITE gave it no pager", 100, "0000000001", write, "Write Error!!!", "0000000002", false,
       true},
      {"a READ gave it no pager", 100, "0000000001", read, "Read OK!!!", "0000000002", false, true},
      {"another identity in the log", 300, "0000000300", write, "Write OK!!!", nullptr, false, true},
  };
}

// The earlier record of `c`, as another bench made it.
inline LogRecord earlierRecord(const DuplicateCase& c) {
  return otherStationRecord(c.earlierKind, c.earlierOutcome, {c.earlierAddress, c.earlierSerial});
}

// The settings of the pager on the programmer; nothing for a blank one.
inline std::optional<PagerSettings> pagerSettings(const DuplicateCase& c) {
  return pagerHolding(c.pagerSerial);
}

// The settings the WRITE gives the pager.
inline PagerSettings guardedSettings() { return settingsWith({kGuardedAddress, kGuardedSerial}); }

}  // namespace pager::test
