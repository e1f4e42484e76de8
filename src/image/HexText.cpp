/*
 * Writers share one digit table and readers one digit lookup, so a single bad character makes a
 * whole parse return nothing, not a partial result.
 */
#include "image/HexText.h"

namespace pager {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void appendHex(std::string& text, std::uint8_t byte) {
  text += kDigits[byte >> 4];
  text += kDigits[byte & 0x0F];
}

std::string toHex(std::string_view bytes) {
  std::string digits;
  digits.reserve(bytes.size() * 2);
  for (const char c : bytes) appendHex(digits, static_cast<std::uint8_t>(c));
  return digits;
}

std::string hexDigits(std::uint32_t value, int digits) {
  std::string reversed;
  // Digits come out lowest first, hence the reversal: 0x1234 with `digits` 2 collects "4321" and
  // returns "1234", since the minimum never cuts a longer value.
  for (int n = 0; n < digits || value != 0; ++n, value >>= 4) reversed += kDigits[value & 0x0F];
  return {reversed.rbegin(), reversed.rend()};
}

std::optional<std::string> fromHex(std::string_view digits) {
  // Empty input passes and yields an empty string, not nullopt.
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = digitValue(digits[i]);
    const int low = digitValue(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<std::uint32_t> parseHexNumber(std::string_view digits, std::size_t maxDigits) {
  // 32 bits hold eight digits, so `maxDigits` must not exceed 8, or the leading digits would be
  // shifted out unnoticed.
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = digitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace pager
