#pragma once
// The vendor:product ids that make a USB device one of the library's kind. The programmer's own
// id is the default; PAGERPROG_USB_IDS ("vvvv:pppp,..." in hexadecimal) replaces the list, for a
// programmer built on a bridge with another id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pager {

struct UsbId {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool operator==(const UsbId&) const = default;
};

inline constexpr UsbId kProgrammerUsbId{0x10c4, 0xea61};
inline constexpr const char* kUsbIdsVariable = "PAGERPROG_USB_IDS";

struct UsbIdList {
  std::vector<UsbId> ids;
  // The first entry that is not "vvvv:pppp"; when set, ids is empty and no device is of the kind.
  std::optional<std::string> malformedEntry;

  bool contains(UsbId id) const;
};

// A blank text gives the default list; a list with one malformed entry is refused whole, so that
// a typing error never silently leaves out the programmer the user meant.
UsbIdList parseUsbIds(std::string_view text);
UsbIdList usbIdsFromEnvironment();

}  // namespace pager
