#pragma once
// The descriptors of an emulated programmer, as the sysfs "descriptors" attribute holds them:
// device, configuration, one vendor-specific interface with a bulk IN and a bulk OUT endpoint.

#include <cstdint>
#include <vector>

#include "UsbIdentity.h"

namespace pager::test {

inline constexpr std::uint8_t kBulkInEndpoint = 0x81;
inline constexpr std::uint8_t kBulkOutEndpoint = 0x01;
inline constexpr std::uint16_t kBulkPacketSize = 64;

std::vector<std::uint8_t> usbDescriptors(const UsbIdentity& identity);

}  // namespace pager::test
