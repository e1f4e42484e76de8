/*
 * Builds a fresh table of named byte sequences on each call, from no bytes at all up to a
 * megabyte, with two of them one byte either side of kImageSize.
 */
#pragma once
// Files that are no image for their size alone.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "image/ConfigImage.h"

namespace pager::testing {

struct WrongSize {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

inline std::vector<WrongSize> wrongSizes() {
  const auto bytesOf = [](std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  // The iterator pair in the last row drains this stream into a vector; binary mode keeps line
  // ends from being translated.
  std::ifstream example(PAGERPROG_SOURCE_DIR "/examples/english-pager.json", std::ios::binary);
  return {
      {"Empty", {}},
      {"MagicAlone", bytesOf("SUN9")},
      {"TenThousandBytes", std::vector<std::uint8_t>(10000, 0x53)},
      {"OneByteShort", std::vector<std::uint8_t>(kImageSize - 1, 0)},
      {"OneByteLonger", std::vector<std::uint8_t>(kImageSize + 1, 0)},
      {"OneMegabyte", std::vector<std::uint8_t>(1 << 20, 0xFF)},
      {"SettingsDocument", {std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()}},
  };
}

}  // namespace pager::testing
