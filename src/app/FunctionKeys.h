#pragma once
// The function keys of the main window: each asks for a command that the window's timer then
// carries out (see pendingShortcut).

#include <cstdint>

namespace pager {

// The shortcut code of a Qt key: F2 SAVE, F3 LOAD, F4 READ, F6 WRITE; 0 for any other key.
std::uint8_t shortcutForKey(int key);

// Stores the key's code in pendingShortcut, replacing a code not yet carried out; any other key
// leaves it as it is. The key itself is never consumed.
void mapFunctionKey(int key);

}  // namespace pager
