/*
 * Walks a configuration's interfaces and their alternate settings in descriptor order and takes
 * the first setting that has a bulk endpoint in both directions. Each setting is judged alone, so
 * an IN endpoint of one is never paired with an OUT endpoint of another.
 */
#include "link/usb/BulkInterface.h"

#include <libusb.h>

namespace pager {

namespace {

constexpr std::uint8_t kTransferTypeMask = 0x03;
constexpr std::uint16_t kPacketSizeMask = 0x07FF;  // the upper bits count extra high-speed transactions

bool isBulk(const libusb_endpoint_descriptor& endpoint) {
  return (endpoint.bmAttributes & kTransferTypeMask) == LIBUSB_TRANSFER_TYPE_BULK;
}

bool isIn(const libusb_endpoint_descriptor& endpoint) {
  return (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
}

std::optional<BulkInterface> bulkEndpointsOf(const libusb_interface_descriptor& setting) {
  // Endpoint number 0 is the control pipe, so address 0 can stand for "not found yet"; the first
  // bulk endpoint of each direction wins.
  BulkInterface found{setting.bInterfaceNumber, setting.bAlternateSetting, 0, 0, 0};
  for (int i = 0; i < setting.bNumEndpoints; ++i) {
    const auto& endpoint = setting.endpoint[i];
    if (!isBulk(endpoint)) continue;
    if (isIn(endpoint) && found.inEndpoint == 0) {
      found.inEndpoint = endpoint.bEndpointAddress;
      // 0x1200 becomes 0x0200, a packet of 512 bytes.
      found.inPacketSize = endpoint.wMaxPacketSize & kPacketSizeMask;
    } else if (!isIn(endpoint) && found.outEndpoint == 0) {
      found.outEndpoint = endpoint.bEndpointAddress;
    }
  }
  if (found.inEndpoint == 0 || found.outEndpoint == 0) return std::nullopt;
  return found;
}

}  // namespace

std::optional<BulkInterface> findBulkInterface(const libusb_config_descriptor& config) {
  for (int i = 0; i < config.bNumInterfaces; ++i) {
    const auto& interface = config.interface[i];
    for (int a = 0; a < interface.num_altsetting; ++a) {
      if (auto found = bulkEndpointsOf(interface.altsetting[a])) return found;
    }
  }
  return std::nullopt;
}

}  // namespace pager
