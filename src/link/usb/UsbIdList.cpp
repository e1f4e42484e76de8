/*
 * Turns comma-separated vendor:product pairs into an id list, or into the first entry that cannot
 * be read, with no ids at all. Spaces and tabs around an entry are ignored.
 */
#include "link/usb/UsbIdList.h"

#include <algorithm>
#include <cstdlib>

#include "image/HexText.h"

namespace pager {

namespace {

// Four hexadecimal digits reach 0xFFFF at most, so the casts to 16 bits below lose nothing.
constexpr std::size_t kMaxHexDigits = 4;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::optional<UsbId> parseEntry(std::string_view entry) {
  const auto colon = entry.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto vendor = parseHexNumber(entry.substr(0, colon), kMaxHexDigits);
  const auto product = parseHexNumber(entry.substr(colon + 1), kMaxHexDigits);
  if (!vendor || !product) return std::nullopt;
  return UsbId{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
}

}  // namespace

bool UsbIdList::contains(UsbId id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

UsbIdList parseUsbIds(std::string_view text) {
  if (trimmed(text).empty()) return UsbIdList{{kProgrammerUsbId}, std::nullopt};
  UsbIdList list;
  while (true) {
    const auto comma = text.find(',');
    // Without a comma, npos makes substr take all the remaining text. After a trailing comma, as
    // in "10c4:ea61,", the last entry is empty, has no colon and refuses the whole list.
    const auto entry = trimmed(text.substr(0, comma));
    const auto id = parseEntry(entry);
    if (!id) return UsbIdList{{}, std::string(entry)};
    list.ids.push_back(*id);
    if (comma == std::string_view::npos) return list;
    text.remove_prefix(comma + 1);
  }
}

UsbIdList usbIdsFromEnvironment() {
  const char* text = std::getenv(kUsbIdsVariable);
  // An unset variable counts as blank text and gives the default id.
  return parseUsbIds(text ? text : "");
}

}  // namespace pager
