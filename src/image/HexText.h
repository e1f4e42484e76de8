#pragma once
// Hexadecimal text: bytes as upper-case digit pairs (the settings document's form of a text that
// is not text in the code page, the ReadData.TXT dump), numbers in messages (offsets, addresses,
// bytes, code points), and both read back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pager {

// Appends the two upper-case digits of `byte`.
void appendHex(std::string& text, std::uint8_t byte);
std::string toHex(std::string_view bytes);

// `value` in at least `digits` upper-case digits: hexDigits(0xB1, 4) is "00B1".
std::string hexDigits(std::uint32_t value, int digits);

// The bytes of a string of digit pairs (either case); nothing when it is not one.
std::optional<std::string> fromHex(std::string_view digits);

// The value of 1 to `maxDigits` digits (either case, no prefix); nothing for anything else.
std::optional<std::uint32_t> parseHexNumber(std::string_view digits, std::size_t maxDigits);

}  // namespace pager
