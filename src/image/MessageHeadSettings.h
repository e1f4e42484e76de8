#pragma once
// The 32 message heads, indexed by headIndex (address and tone).

#include <array>
#include <cstdint>

namespace pager {

inline constexpr int kHeadCount = 32;
inline constexpr std::size_t kHeadTextSize = 128;

// A message-head text: code-page bytes padded with zeros; a text filling all 128 bytes has no
// terminating zero.
using HeadText = std::array<std::uint8_t, kHeadTextSize>;

struct MessageHeadSettings {
  std::array<std::uint8_t, kHeadCount> enable{};
  std::array<std::uint8_t, kHeadCount> music{};
  std::array<std::uint8_t, kHeadCount> rxMesg{};
  std::array<HeadText, kHeadCount> headText{};

  friend bool operator==(const MessageHeadSettings&, const MessageHeadSettings&) = default;
};

}  // namespace pager
