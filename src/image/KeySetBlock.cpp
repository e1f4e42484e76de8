#include "image/KeySetBlock.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "image/ByteField.h"

// Key-set rows, record n = 40 x (key set - 1) + (row - 1), n = 0 to 399, packed across the
// pages without regard to key-set boundaries.
//
// ID record, 16 bytes at 0x1100 + 16n:
//   offset  bits  field
//   0-3     -     id, four text bytes; the ID 0000 is stored as FF FF FF FF
//   4       0-3   keyEnable Key1 to Key4 (bits 4-7 written 0, not read)
//   5-15    -     tableName bytes 0-10
// Name slot, 32 bytes at 0x2A00 + 32n:
//   0-30    -     tableName bytes 11-41
//   31      -     reserved: kept as the image holds it, not read
// Name bytes behind the end of the name are 0x00; 0xFF (erased) reads as 0x00.

namespace pager {
namespace {

constexpr std::size_t kIdRecords = 0x1100;
constexpr std::size_t kIdRecordSize = 16;
constexpr std::size_t kNameSlots = 0x2A00;
constexpr std::size_t kNameSlotSize = 32;

constexpr std::size_t kId = 0;
constexpr std::size_t kIdSize = 4;
constexpr std::size_t kKeyEnable = 4;
constexpr std::size_t kNameHead = 5;       // in the ID record
constexpr std::size_t kNameHeadSize = 11;  // tableName bytes 0-10
constexpr std::size_t kNameTail = 0;       // in the name slot
constexpr std::size_t kNameTailSize = 31;  // tableName bytes 11-41
static_assert(kNameHeadSize + kNameTailSize == kTableNameSize);

constexpr std::uint8_t kErased = 0xFF;
constexpr std::string_view kEmptyId = "0000";

using IdRecord = std::span<std::uint8_t, kIdRecordSize>;
using ConstIdRecord = std::span<const std::uint8_t, kIdRecordSize>;
using NameSlot = std::span<std::uint8_t, kNameSlotSize>;
using ConstNameSlot = std::span<const std::uint8_t, kNameSlotSize>;
using NameField = std::array<std::uint8_t, kTableNameSize>;

IdRecord idRecordOf(ConfigImage& image, int n) {
  return std::span(image.bytes).subspan(kIdRecords + kIdRecordSize * n).first<kIdRecordSize>();
}
ConstIdRecord idRecordOf(const ConfigImage& image, int n) {
  return std::span(image.bytes).subspan(kIdRecords + kIdRecordSize * n).first<kIdRecordSize>();
}
NameSlot nameSlotOf(ConfigImage& image, int n) {
  return std::span(image.bytes).subspan(kNameSlots + kNameSlotSize * n).first<kNameSlotSize>();
}
ConstNameSlot nameSlotOf(const ConfigImage& image, int n) {
  return std::span(image.bytes).subspan(kNameSlots + kNameSlotSize * n).first<kNameSlotSize>();
}

// ---- id ----------------------------------------------------------------------------------------

// "0000" put in front and the last four bytes kept: an empty ID and 0 to 0000 all become the
// empty ID, which the pager knows as erased bytes.
void encodeId(const std::string& id, IdRecord record) {
  const std::string_view text = textBytes(id);
  std::array<std::uint8_t, kIdSize> bytes{};
  for (std::size_t i = 0; i < kIdSize; ++i) {
    const std::size_t fromEnd = kIdSize - i;
    bytes[i] = static_cast<std::uint8_t>(fromEnd <= text.size() ? text[text.size() - fromEnd] : kEmptyId[i]);
  }
  if (std::equal(bytes.begin(), bytes.end(), kEmptyId.begin())) bytes.fill(kErased);
  std::copy(bytes.begin(), bytes.end(), record.begin() + kId);
}

void decodeId(ConstIdRecord record, std::string& id) {
  const auto bytes = record.subspan<kId, kIdSize>();
  if (std::find(bytes.begin(), bytes.end(), kErased) != bytes.end()) {
    id = kEmptyId;
  } else {
    readText(bytes, id);
  }
}

// ---- key enables -------------------------------------------------------------------------------

std::uint8_t encodeKeyEnable(const std::array<std::uint8_t, 4>& keyEnable) {
  std::uint8_t byte = 0;
  for (std::size_t key = 0; key < keyEnable.size(); ++key) {
    if (keyEnable[key] != 0) byte |= static_cast<std::uint8_t>(1u << key);
  }
  return byte;
}
void decodeKeyEnable(std::uint8_t byte, std::array<std::uint8_t, 4>& keyEnable) {
  for (std::size_t key = 0; key < keyEnable.size(); ++key) keyEnable[key] = (byte >> key) & 1;
}

// ---- table name, split 11 + 31 between the ID record and the name slot --------------------------

// A 42-byte field of zeros with the name over its start, split between the two places.
void encodeTableName(const std::string& tableName, IdRecord record, NameSlot slot) {
  const std::string_view name = textBytes(tableName).substr(0, kTableNameSize);
  const std::string_view head = name.substr(0, kNameHeadSize);
  writeBytes(record.subspan<kNameHead, kNameHeadSize>(), head, 0);
  writeBytes(slot.subspan<kNameTail, kNameTailSize>(), name.substr(head.size()), 0);
}

void decodeTableName(ConstIdRecord record, ConstNameSlot slot, std::string& tableName) {
  NameField field;
  const auto tail = std::copy_n(record.begin() + kNameHead, kNameHeadSize, field.begin());
  std::copy_n(slot.begin() + kNameTail, kNameTailSize, tail);
  // An erased byte ends the name like a zero byte.
  const auto end =
      std::find_if(field.begin(), field.end(), [](std::uint8_t b) { return b == 0 || b == kErased; });
  assignBytes(std::span(field).first(static_cast<std::size_t>(end - field.begin())), tableName);
}

}  // namespace

void encodeKeySets(const KeySetSettings& keySets, ConfigImage& image) {
  int n = 0;
  for (const KeySetTable& table : keySets.tables) {
    for (const KeySetRow& row : table.rows) {
      const IdRecord record = idRecordOf(image, n);
      encodeId(row.id, record);
      record[kKeyEnable] = encodeKeyEnable(row.keyEnable);
      encodeTableName(row.tableName, record, nameSlotOf(image, n));
      ++n;
    }
  }
}

void decodeKeySets(const ConfigImage& image, KeySetSettings& keySets) {
  int n = 0;
  for (KeySetTable& table : keySets.tables) {
    for (KeySetRow& row : table.rows) {
      const ConstIdRecord record = idRecordOf(image, n);
      decodeId(record, row.id);
      decodeKeyEnable(record[kKeyEnable], row.keyEnable);
      decodeTableName(record, nameSlotOf(image, n), row.tableName);
      ++n;
    }
  }
}

}  // namespace pager
