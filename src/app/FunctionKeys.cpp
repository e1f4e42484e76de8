/*
 * Maps four function keys to shortcut codes and leaves the code in the shared pendingShortcut; any
 * other key keeps what is already pending, while a mapped one replaces it.
 */
#include "app/FunctionKeys.h"

#include <Qt>

#include "app/PendingShortcut.h"

namespace pager {

std::uint8_t shortcutForKey(int key) {
  switch (key) {
    case Qt::Key_F2:
      return kShortcutSave;
    case Qt::Key_F3:
      return kShortcutLoad;
    case Qt::Key_F4:
      return kShortcutRead;
    case Qt::Key_F6:
      return kShortcutWrite;
    default:
      return kNoShortcut;
  }
}

void mapFunctionKey(int key) {
  if (const std::uint8_t code = shortcutForKey(key); code != kNoShortcut) pendingShortcut = code;
}

}  // namespace pager
