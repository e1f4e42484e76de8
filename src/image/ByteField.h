#pragma once
// Helpers shared by the codec steps. A text in the image is a byte string that ends at its
// first zero byte or at the end of its place; numbers are computed on 32 bits and only their
// low byte reaches the image.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pager {

constexpr std::uint8_t low8(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The part of a setting text the pager can hold: everything before its first zero byte.
inline std::string_view textBytes(const std::string& text) { return std::string_view(text.c_str()); }

// Writes a text into its place, cut to the place's size; the rest of the place gets `pad`.
inline void writeText(std::span<std::uint8_t> place, const std::string& text, std::uint8_t pad) {
  const std::string_view bytes = textBytes(text).substr(0, place.size());
  const auto end = std::copy(bytes.begin(), bytes.end(), place.begin());
  std::fill(end, place.end(), pad);
}

// The bytes of a place up to its first zero byte, all of them when there is none. Assigns into
// `text` so that a decode into existing settings reuses their storage.
inline void readText(std::span<const std::uint8_t> place, std::string& text) {
  const auto end = std::find(place.begin(), place.end(), std::uint8_t{0});
  text.assign(place.begin(), end);
}

}  // namespace pager
