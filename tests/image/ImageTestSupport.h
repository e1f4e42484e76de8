#pragma once
// Shared by the image tests: byte lists written as hex, slices of an image.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "image/ConfigImage.h"

namespace pager::test {

using Bytes = std::vector<std::uint8_t>;

// "40 B0 0E" -> {0x40, 0xB0, 0x0E}
inline Bytes hexBytes(std::string_view hex) {
  Bytes bytes;
  std::istringstream in{std::string(hex)};
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

inline Bytes asBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes imageBytes(const ConfigImage& image, std::size_t offset, std::size_t count) {
  return Bytes(image.bytes.begin() + offset, image.bytes.begin() + offset + count);
}

inline void putBytes(ConfigImage& image, std::size_t offset, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.bytes.begin() + offset);
}

// A text of `count` copies of `unit`.
inline std::string repeated(std::string_view unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

}  // namespace pager::test
