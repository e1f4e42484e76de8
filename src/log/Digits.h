#pragma once
// Decimal digits as the log's texts hold them: times, addresses and serial numbers.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace pager {

// Not empty, and nothing but the digits 0 to 9.
inline bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::ranges::all_of(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace pager
