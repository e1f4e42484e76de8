#pragma once
// Bytes as upper-case hexadecimal digit pairs, the form of a text that is not text in the code page.

#include <optional>
#include <string>
#include <string_view>

namespace pager::cli {

std::string toHex(std::string_view bytes);

// The bytes of a string of digit pairs (either case); nothing when it is not one.
std::optional<std::string> fromHex(std::string_view digits);

}  // namespace pager::cli
