/*
 * Decodes the bytes of an access list in one pass and gives back either the full list or none.
 * Length and version are checked first, so the loop can read whole entries without testing bounds
 * again; a single unknown tag rejects the list.
 */
#include "link/doctor/PosixAcl.h"

#include <cstdint>

namespace pager {

namespace {

constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kEntrySize = 8;

// The kernel writes the attribute in little-endian order on every machine.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  // Runs from the last byte down, so the first byte ends up lowest: 02 00 00 00 gives 2. The cast
  // keeps a byte of 0x80 or more from being sign-extended.
  for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

bool knownTag(std::uint32_t tag) {
  using Tag = AclEntry::Tag;
  for (const Tag known : {Tag::owner, Tag::user, Tag::owningGroup, Tag::group, Tag::mask, Tag::other}) {
    if (tag == static_cast<std::uint32_t>(known)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<AclEntry>> parsePosixAcl(std::string_view bytes) {
  // 28 bytes are the header and (28 - 4) / 8 = 3 entries. A header alone passes and gives an empty
  // list.
  if (bytes.size() < kHeaderSize || (bytes.size() - kHeaderSize) % kEntrySize != 0) return std::nullopt;
  if (littleEndian(bytes, 0, 4) != kAclVersion) return std::nullopt;
  std::vector<AclEntry> entries;
  for (std::size_t at = kHeaderSize; at < bytes.size(); at += kEntrySize) {
    const std::uint32_t tag = littleEndian(bytes, at, 2);
    if (!knownTag(tag)) return std::nullopt;
    entries.push_back({static_cast<AclEntry::Tag>(tag),
                       static_cast<std::uint16_t>(littleEndian(bytes, at + 2, 2)),
                       littleEndian(bytes, at + 4, 4)});
  }
  return entries;
}

}  // namespace pager
