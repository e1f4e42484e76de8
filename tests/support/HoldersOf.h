#pragma once
// Who holds one identity, as a test asks the log of a single pager: holdersOfEach of that one.

#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager::testing {

struct HolderList {
  bool ok = false;
  std::string message;  // why not, when !ok
  std::vector<IdentityHolder> holders;
};

inline HolderList holdersOf(ProgrammingLog& log, const Identity& identity) {
  HolderList list;
  const LogStatus read = log.holdersOfEach(
      {&identity, 1},
      [&list](std::size_t, std::vector<IdentityHolder> holders) { list.holders = std::move(holders); });
  list.ok = read.ok;
  list.message = read.message;
  return list;
}

}  // namespace pager::testing
