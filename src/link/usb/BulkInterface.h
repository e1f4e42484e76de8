#pragma once
// Where the programmer's byte stream runs: the interface (and alternate setting) that holds a bulk
// IN and a bulk OUT endpoint, as the configuration descriptor tells.

#include <cstdint>
#include <optional>

struct libusb_config_descriptor;

namespace pager {

struct BulkInterface {
  int number = 0;
  int alternateSetting = 0;
  std::uint8_t inEndpoint = 0;
  std::uint8_t outEndpoint = 0;
  std::uint16_t inPacketSize = 0;  // wMaxPacketSize of the IN endpoint
};

// The first alternate setting, in descriptor order, that has both; none when no setting has.
std::optional<BulkInterface> findBulkInterface(const libusb_config_descriptor& config);

}  // namespace pager
