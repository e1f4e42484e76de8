/*
 * Checks how deviceAddress spreads the offsets of a configuration image over flash addresses, and
 * that the image's four regions join up without gaps or overlaps.
 */
#include <gtest/gtest.h>

#include "image/ConfigImage.h"

namespace pager {
namespace {

struct AddressCase {
  std::size_t offset;
  std::uint32_t device;

  friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << std::hex << "0x" << c.offset; }
};

class DeviceAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DeviceAddressTest, MapsImageOffsetToFlashAddress) {
  EXPECT_EQ(deviceAddress(GetParam().offset), GetParam().device) << std::hex << GetParam().offset;
}

// From 0x1100 on, each 0x100 bytes take a new 0x1000 step of flash; from 0x2A00 on, each 0x200
// bytes do, placed 0x100 into the step. So 0x2C10, which is 0x210 past 0x2A00, gives 0x088100 +
// 0x1000 + 0x10 = 0x089110.
INSTANTIATE_TEST_SUITE_P(Regions, DeviceAddressTest,
                         ::testing::Values(AddressCase{0x0000, 0x080000}, AddressCase{0x00FF, 0x0800FF},
                                           AddressCase{0x0100, 0x081000}, AddressCase{0x0150, 0x081050},
                                           AddressCase{0x10FF, 0x081FFF}, AddressCase{0x1100, 0x088000},
                                           AddressCase{0x1234, 0x089034}, AddressCase{0x29FF, 0x0A00FF},
                                           AddressCase{0x2A00, 0x088100}, AddressCase{0x2B10, 0x088210},
                                           AddressCase{0x2BFF, 0x0882FF}, AddressCase{0x2C10, 0x089110},
                                           AddressCase{0x5BFF, 0x0A02FF}));

// Each region must begin where the one before it ends, so a changed size moves the offsets after
// it.
TEST(ConfigImageTest, RegionsCoverTheImageExactly) {
  EXPECT_EQ(headerPage.offset + headerPage.size, messageHeadArea.offset);
  EXPECT_EQ(messageHeadArea.offset + messageHeadArea.size, keySetIdArea.offset);
  EXPECT_EQ(keySetIdArea.offset + keySetIdArea.size, keySetNameArea.offset);
  EXPECT_EQ(keySetNameArea.offset + keySetNameArea.size, kImageSize);
}

}  // namespace
}  // namespace pager
