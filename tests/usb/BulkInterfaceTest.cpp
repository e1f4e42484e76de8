/*
 * Checks findBulkInterface against USB configurations built in memory, so no device or libusb
 * context is needed. Each test nests endpoint lists into a Configuration, which links them up as
 * libusb's descriptor structures, and passes its descriptor to the search. The cases cover a plain
 * match, a match behind unsuitable settings, and no match.
 */
#include <gtest/gtest.h>
#include <libusb.h>

#include <vector>

#include "link/usb/BulkInterface.h"

namespace pager {
namespace {

constexpr std::uint8_t kBulk = LIBUSB_TRANSFER_TYPE_BULK;
constexpr std::uint8_t kInterrupt = LIBUSB_TRANSFER_TYPE_INTERRUPT;

// Bit 7 of the address is the direction: 0x81 is endpoint 1 IN, 0x01 is endpoint 1 OUT.
libusb_endpoint_descriptor endpoint(std::uint8_t address, std::uint8_t type, std::uint16_t packetSize = 64) {
  libusb_endpoint_descriptor e{};
  e.bEndpointAddress = address;
  e.bmAttributes = type;
  e.wMaxPacketSize = packetSize;
  return e;
}

// A configuration of interfaces, each a list of alternate settings, each a list of endpoints.
class Configuration {
 public:
  explicit Configuration(std::vector<std::vector<std::vector<libusb_endpoint_descriptor>>> layout)
      : endpoints_(std::move(layout)) {
    settings_.resize(endpoints_.size());
    for (std::size_t i = 0; i < endpoints_.size(); ++i) {
      for (std::size_t a = 0; a < endpoints_[i].size(); ++a) {
        libusb_interface_descriptor setting{};
        setting.bInterfaceNumber = static_cast<std::uint8_t>(i);
        setting.bAlternateSetting = static_cast<std::uint8_t>(a);
        setting.bNumEndpoints = static_cast<std::uint8_t>(endpoints_[i][a].size());
        setting.endpoint = endpoints_[i][a].data();
        settings_[i].push_back(setting);
      }
      // Taken only once settings_[i] is full, since a later push_back could move its elements and
      // leave this pointer dangling. The same holds for interfaces_.data() after the loop.
      interfaces_.push_back({settings_[i].data(), static_cast<int>(settings_[i].size())});
    }
    config_.bNumInterfaces = static_cast<std::uint8_t>(interfaces_.size());
    config_.interface = interfaces_.data();
  }
  // Points into this object's vectors, so it is valid only while the Configuration lives.
  const libusb_config_descriptor& descriptor() const { return config_; }

 private:
  std::vector<std::vector<std::vector<libusb_endpoint_descriptor>>> endpoints_;
  std::vector<std::vector<libusb_interface_descriptor>> settings_;
  std::vector<libusb_interface> interfaces_;
  libusb_config_descriptor config_{};
};

void expectFound(const std::optional<BulkInterface>& found, BulkInterface expected) {
  // Ends the helper on an empty result, before found is dereferenced.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->number, expected.number);
  EXPECT_EQ(found->alternateSetting, expected.alternateSetting);
  EXPECT_EQ(found->inEndpoint, expected.inEndpoint);
  EXPECT_EQ(found->outEndpoint, expected.outEndpoint);
  EXPECT_EQ(found->inPacketSize, expected.inPacketSize);
}

TEST(BulkInterfaceTest, FindsTheBulkPairOfASimpleBridge) {
  const Configuration config({{{endpoint(0x81, kBulk), endpoint(0x01, kBulk)}}});
  expectFound(findBulkInterface(config.descriptor()), {0, 0, 0x81, 0x01, 64});
}

TEST(BulkInterfaceTest, SkipsInterfacesAndSettingsWithoutBothDirections) {
  const Configuration config({
      {{endpoint(0x83, kInterrupt)}},  // a status interface
      {{}, {endpoint(0x82, kBulk)}, {endpoint(0x02, kBulk), endpoint(0x82, kBulk, 512)}},  // alt 2 has both
  });
  // Interface 0 has no bulk endpoint; settings 0 and 1 of interface 1 lack an OUT. The expected
  // 512 is the IN endpoint's size, as the OUT endpoint has 64.
  expectFound(findBulkInterface(config.descriptor()), {1, 2, 0x82, 0x02, 512});
}

TEST(BulkInterfaceTest, FindsNothingWithoutABulkPair) {
  const Configuration inOnly({{{endpoint(0x81, kBulk)}}});
  const Configuration interruptOut({{{endpoint(0x81, kBulk), endpoint(0x01, kInterrupt)}}});
  const Configuration none({});
  EXPECT_FALSE(findBulkInterface(inOnly.descriptor()));
  EXPECT_FALSE(findBulkInterface(interruptOut.descriptor()));
  EXPECT_FALSE(findBulkInterface(none.descriptor()));
}

}  // namespace
}  // namespace pager
