#pragma once
// One page of a transmission: the receive address it calls, the two function bits that tell the
// pager which of its tones (A to D) to sound, and what it carries.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pager {

// A receive address has 21 bits: 18 go into the address codeword, 3 choose its frame.
inline constexpr std::uint32_t kMaxPocsagAddress = (1u << 21) - 1;
inline constexpr int kFunctionCount = 4;  // A, B, C, D
// The longest text a page carries: more than a pager's display holds, far less than its memory.
inline constexpr std::size_t kMaxPageText = 240;

enum class PageKind {
  alphanumeric,  // 7-bit characters
  numeric,       // the digits 0-9 and the numeric set's " U-[]"
  toneOnly,      // the address alone: the pager beeps and shows nothing
};

struct PocsagPage {
  std::uint32_t address = 0;  // 0 .. kMaxPocsagAddress
  int function = 0;           // 0-3: tone A-D
  PageKind kind = PageKind::alphanumeric;
  std::string text;  // empty for a tone-only page

  friend bool operator==(const PocsagPage&, const PocsagPage&) = default;
};

inline const char* pageKindName(PageKind kind) {
  switch (kind) {
    case PageKind::alphanumeric:
      return "alphanumeric";
    case PageKind::numeric:
      return "numeric";
    case PageKind::toneOnly:
      return "tone only";
  }
  return "";
}

// "A" to "D" for the function bits 0 to 3.
inline char functionLetter(int function) { return static_cast<char>('A' + function); }

}  // namespace pager
