#pragma once
// One pager of a run: its place in the run, where its settings come from and the settings it is
// to get, identity included.

#include <cstddef>
#include <optional>
#include <string>

#include "image/Identity.h"
#include "image/PagerSettings.h"

namespace pager {

struct PagerTurn {
  int number = 1;                  // 1 for the run's first pager
  std::optional<std::size_t> row;  // in a run from a manifest, its row
  PagerSettings settings;
  // The identity pool the pager takes its identity from; "" for none.
  std::string pool = {};
  // A pool's pager before it has taken its identity: the settings' identity is not its own yet.
  bool awaitsIdentity = false;
  // Where the settings come from, as the programming log names it: the image file, or
  // "FILE.csv row N".
  std::string source = {};

  Identity identity() const { return identityOf(settings); }
};

}  // namespace pager
