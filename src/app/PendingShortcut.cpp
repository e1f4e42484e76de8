/*
 * Holds the single pending command code, with none waiting at start-up.
 */
#include "app/PendingShortcut.h"

namespace pager {

std::uint8_t pendingShortcut = kNoShortcut;

}  // namespace pager
