#pragma once
// What tells one pager from every other on a line: its address 1 and its serial number. No two
// pagers may hold either of them.

#include <cstdint>
#include <string>

#include "image/PagerSettings.h"

namespace pager {

struct Identity {
  std::uint32_t address1 = 0;  // 0: none
  std::string serialNumber;    // "": none

  bool operator==(const Identity&) const = default;
};

inline Identity identityOf(const PagerSettings& settings) {
  return {settings.address.address[0], settings.function.serialNumber};
}

inline void applyIdentity(PagerSettings& settings, const Identity& identity) {
  settings.address.address[0] = identity.address1;
  settings.function.serialNumber = identity.serialNumber;
}

}  // namespace pager
