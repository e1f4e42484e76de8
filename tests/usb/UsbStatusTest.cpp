/*
 * Checks the texts users see for device failures, the udev rule those texts point to, and the
 * translation of libusb errors into device statuses.
 */
#include <gtest/gtest.h>
#include <libusb.h>

#include <fstream>
#include <set>
#include <sstream>

#include "link/usb/UsbStatus.h"

namespace pager {
namespace {

// The source directory is a string literal supplied by the build and joined at compile time, so
// the test finds the rule from any working directory.
constexpr const char* kUdevRule = PAGERPROG_SOURCE_DIR "/dist/60-pagerprog.rules";

TEST(UsbStatusTest, EveryFailureHasItsOwnOneLineExplanation) {
  std::set<std::string> seen;
  // Relies on the failure statuses being consecutive numbers; one placed outside this range would
  // go untested.
  for (DeviceStatus status = kDeviceNotFound; status <= kDeviceUsbUnavailable; ++status) {
    const std::string line = describeDeviceStatus(status);
    SCOPED_TRACE(line);
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(seen.insert(line).second) << "two statuses read alike";
  }
  // An unknown status still gets a text, with its number in it.
  EXPECT_NE(describeDeviceStatus(77).find("77"), std::string::npos);
}

TEST(UsbStatusTest, NoPermissionTellsToInstallTheUdevRuleAndReplug) {
  const std::string line = describeDeviceStatus(kDeviceNoPermission);
  EXPECT_NE(line.find("dist/60-pagerprog.rules"), std::string::npos);
  EXPECT_NE(line.find("/etc/udev/rules.d"), std::string::npos);
  EXPECT_NE(line.find("plug it in again"), std::string::npos);
}

TEST(UsbStatusTest, TheUdevRuleGrantsTheProgrammerToTheUser) {
  std::ifstream file(kUdevRule);
  ASSERT_TRUE(file) << kUdevRule;
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find(R"(ATTR{idVendor}=="10c4", ATTR{idProduct}=="ea61")"), std::string::npos);
  EXPECT_NE(text.str().find(R"(TAG+="uaccess")"), std::string::npos);
}

TEST(UsbStatusTest, MapsLibusbErrors) {
  struct Case {
    int error;
    DeviceStatus status;
  };
  // Several libusb errors share one status: I/O, pipe and overflow all become kDeviceIoError.
  // NOT_FOUND and NO_DEVICE stay apart, as a device never found differs from one lost.
  for (const Case& c :
       {Case{LIBUSB_SUCCESS, kDeviceSuccess}, Case{LIBUSB_ERROR_ACCESS, kDeviceNoPermission},
        Case{LIBUSB_ERROR_NOT_FOUND, kDeviceNotFound}, Case{LIBUSB_ERROR_NO_DEVICE, kDeviceGone},
        Case{LIBUSB_ERROR_BUSY, kDeviceBusy}, Case{LIBUSB_ERROR_TIMEOUT, kDeviceTimeout},
        Case{LIBUSB_ERROR_IO, kDeviceIoError}, Case{LIBUSB_ERROR_PIPE, kDeviceIoError},
        Case{LIBUSB_ERROR_OVERFLOW, kDeviceIoError}}) {
    EXPECT_EQ(deviceStatusFromLibusb(c.error), c.status) << libusb_error_name(c.error);
  }
}

}  // namespace
}  // namespace pager
