#pragma once
// The eight receive addresses and their options; every array is indexed by address number - 1.

#include <array>
#include <cstdint>

namespace pager {

inline constexpr int kAddressCount = 8;
inline constexpr int kToneCount = 4;  // A, B, C, D

// Number of an address/tone entry, shared with the message heads.
constexpr int headIndex(int addressNumber, int tone) { return (addressNumber - 1) * kToneCount + tone; }

struct AddressSettings {
  std::array<std::uint32_t, kAddressCount> address{};
  std::array<std::uint8_t, kAddressCount> status{1, 0, 0, 0, 0, 0, 0, 0};
  std::array<std::uint8_t, kAddressCount> type{};
  std::array<std::array<std::uint8_t, kToneCount>, kAddressCount> toneType{};
  std::array<std::uint8_t, kAddressCount> motorMode{};
  std::array<std::uint8_t, kAddressCount> stopAlert{};
  std::array<std::uint8_t, kAddressCount> urgent{};
  std::array<std::uint8_t, kAddressCount> alertType{};
  std::array<std::uint8_t, kAddressCount> alertMusic{};
  std::uint8_t inc = 0;

  friend bool operator==(const AddressSettings&, const AddressSettings&) = default;
};

}  // namespace pager
