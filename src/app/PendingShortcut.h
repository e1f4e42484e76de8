#pragma once
// A command asked for by a key or a page, carried out by the main window's next timer tick.

#include <cstdint>

namespace pager {

enum ShortcutCode : std::uint8_t {
  kNoShortcut = 0,
  kShortcutSave = 1,
  kShortcutLoad = 2,
  kShortcutRead = 3,
  kShortcutRefreshAddressPage = 5,
  kShortcutWrite = 6,
};

// One code at a time: a second request before the tick replaces the first. Used on the
// window's thread only.
extern std::uint8_t pendingShortcut;

}  // namespace pager
