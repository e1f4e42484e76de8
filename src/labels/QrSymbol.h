#pragma once
// The QR code of a text, by libqrencode.

#include <optional>
#include <string>

#include "labels/Symbol.h"

namespace pager::labels {

// Byte mode, error correction M (a label scratched by a thumb still scans); nothing when the text
// is too long for any QR code.
std::optional<Symbol> qrSymbol(const std::string& text);

}  // namespace pager::labels
