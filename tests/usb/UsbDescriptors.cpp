/*
 * Builds the emulated device's descriptors as one flat byte vector: device, configuration and
 * interface first, then the two endpoints. The order matters, because a host attributes endpoints
 * to the interface before them.
 */
#include "UsbDescriptors.h"

namespace pager::test {

namespace {

constexpr std::uint8_t kDeviceType = 0x01;
constexpr std::uint8_t kConfigurationType = 0x02;
constexpr std::uint8_t kInterfaceType = 0x04;
constexpr std::uint8_t kEndpointType = 0x05;
constexpr std::uint8_t kBulk = 0x02;
constexpr std::uint8_t kVendorSpecificClass = 0xFF;
constexpr std::uint8_t kControlPacketSize = 64;
constexpr std::uint8_t kBusPowered = 0x80;
constexpr std::uint8_t kHundredMilliamps = 50;  // in units of 2 mA
// Total of the configuration descriptor and everything under it: 9 + 9 + 7 + 7 = 32 bytes, so
// another endpoint has to raise it by 7.
constexpr std::uint8_t kConfigurationLength = 9 + 9 + 7 + 7;

// USB puts the low byte first: a packet size of 64 goes out as 0x40, 0x00.
constexpr std::uint8_t low(std::uint16_t value) { return value & 0xFF; }
constexpr std::uint8_t high(std::uint16_t value) { return value >> 8; }

void appendEndpoint(std::vector<std::uint8_t>& bytes, std::uint8_t address) {
  bytes.insert(bytes.end(),
               {7, kEndpointType, address, kBulk, low(kBulkPacketSize), high(kBulkPacketSize), 0});
}

}  // namespace

std::vector<std::uint8_t> usbDescriptors(const UsbIdentity& identity) {
  // Index 0 tells the host there is no serial string. A failing serial keeps its index even when
  // empty, so that the host still asks and meets the failure.
  const std::uint8_t serialIndex = identity.serial.empty() && !identity.serialFails ? 0 : kSerialIndex;
  std::vector<std::uint8_t> bytes{18, kDeviceType, 0x00, 0x02,  // USB 2.0
                                  0, 0, 0, kControlPacketSize,  // class in the interface
                                  low(identity.id.vendor), high(identity.id.vendor), low(identity.id.product),
                                  high(identity.id.product), 0x00, 0x01,  // device release 1.00
                                  kManufacturerIndex, kProductIndex, serialIndex, 1,
                                  // the one configuration
                                  9, kConfigurationType, kConfigurationLength, 0, 1, 1, 0, kBusPowered,
                                  kHundredMilliamps,
                                  // its interface
                                  9, kInterfaceType, 0, 0, 2, kVendorSpecificClass, 0, 0, 0};
  appendEndpoint(bytes, kBulkInEndpoint);
  appendEndpoint(bytes, kBulkOutEndpoint);
  return bytes;
}

}  // namespace pager::test
