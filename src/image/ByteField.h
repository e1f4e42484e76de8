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

// Writes bytes into a place, cut to the place's size; the rest of the place gets `pad`.
inline void writeBytes(std::span<std::uint8_t> place, std::string_view bytes, std::uint8_t pad) {
  const std::string_view fitting = bytes.substr(0, place.size());
  const auto end = std::copy(fitting.begin(), fitting.end(), place.begin());
  std::fill(end, place.end(), pad);
}

// Writes what the pager can hold of a text into its place.
inline void writeText(std::span<std::uint8_t> place, const std::string& text, std::uint8_t pad) {
  writeBytes(place, textBytes(text), pad);
}

// Copies bytes into a text through char pointers; assigning from other iterators builds a
// temporary string first. Assigning into `text` lets a decode into existing settings reuse
// their storage.
inline void assignBytes(std::span<const std::uint8_t> bytes, std::string& text) {
  text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The bytes of a place up to its first zero byte, all of them when there is none.
inline void readText(std::span<const std::uint8_t> place, std::string& text) {
  const auto end = std::find(place.begin(), place.end(), std::uint8_t{0});
  assignBytes(place.first(static_cast<std::size_t>(end - place.begin())), text);
}

}  // namespace pager
