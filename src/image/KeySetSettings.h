#pragma once
// The ten key-set tables of 40 rows each.

#include <array>
#include <cstdint>
#include <string>

namespace pager {

inline constexpr int kKeySetCount = 10;
inline constexpr int kKeySetRows = 40;
inline constexpr std::size_t kTableNameSize = 42;

struct KeySetRow {
  std::string id;         // normally up to four hex digits; the codec stores whatever bytes it holds
  std::string tableName;  // code-page bytes, at most 42
  std::array<std::uint8_t, 4> keyEnable{};  // Key1 to Key4, 0 or 1

  friend bool operator==(const KeySetRow&, const KeySetRow&) = default;
};

struct KeySetTable {
  std::array<KeySetRow, kKeySetRows> rows{};

  friend bool operator==(const KeySetTable&, const KeySetTable&) = default;
};

struct KeySetSettings {
  std::array<KeySetTable, kKeySetCount> tables{};

  friend bool operator==(const KeySetSettings&, const KeySetSettings&) = default;
};

}  // namespace pager
