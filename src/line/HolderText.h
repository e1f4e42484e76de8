#pragma once
// What the faces say of a pager that holds an identity another pager asked for: the facts, found
// once, and their words in English, which both faces use: "address 1 1234567 and serial number
// 0000000101 were written into another pager on 2026-12-18T04:13:36Z by tech on bench-2, from
// orders.csv row 3". The window words the same facts in its Chinese too.

#include <cstdint>
#include <optional>
#include <string>

#include "image/Identity.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct HolderFacts {
  std::optional<std::uint32_t> address1;    // the address 1 shared with the pager asking
  std::optional<std::string> serialNumber;  // the serial number shared
  IdentityHolder::State state = IdentityHolder::State::written;
  std::string station;  // reserved: who is writing it, and since when
  std::string since;
  // written, spoiled: "another pager" when the pager asking is told apart from it, else "a pager";
  // the holder's own serial number, when it tells the holder apart and is not the one shared.
  bool anotherPager = false;
  std::optional<std::string> holderSerial;
  std::optional<LogRecord> earlier;  // written, spoiled: the WRITE that left it so
};

// The facts of `holder` of a part of `asked`; `toldApart`: the pager asking holds a serial number
// that tells it from the holder ("another pager"), else the holder is only "a pager".
HolderFacts holderFacts(const IdentityHolder& holder, const Identity& asked, bool toldApart);

// The facts in English.
std::string holderDescription(const HolderFacts& facts);
std::string holderDescription(const IdentityHolder& holder, const Identity& asked, bool toldApart);

}  // namespace pager
