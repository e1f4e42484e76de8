#pragma once
// The Code 128 bar code of a text, by libzint.

#include <optional>
#include <string>

#include "labels/Symbol.h"

namespace pager::labels {

// One row of modules; nothing when zint refuses the text (a character Code 128 cannot hold).
std::optional<Symbol> code128Symbol(const std::string& text);

}  // namespace pager::labels
