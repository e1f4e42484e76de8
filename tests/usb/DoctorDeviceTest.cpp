// The connection doctor on the running system's files as umockdev shows them, with programmers it
// emulates: the bus and the device node as sysfs and /dev have them, and the opening through
// libusb (run under umockdev-wrapper).

#include <gtest/gtest.h>
#include <unistd.h>

#include "UsbTestbed.h"
#include "WithoutAccessOverride.h"
#include "link/doctor/ConnectionDoctor.h"
#include "link/doctor/RootedSystem.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager::test {
namespace {

using Verdict = Finding::Verdict;

const Finding& findingAbout(const DoctorReport& report, const std::string& subject) {
  for (const Finding& finding : report.findings) {
    if (finding.subject.find(subject) != std::string::npos) return finding;
  }
  throw std::logic_error("no finding about " + subject);
}

std::string detailsOf(const Finding& finding) {
  std::string text;
  for (const std::string& detail : finding.details) text += detail + "\n";
  return text;
}

class DoctorDeviceTest : public ::testing::Test {
 protected:
  DoctorReport examine(const SystemUser& user) {
    const RootedSystem system;  // umockdev's testbed stands in for /sys and /dev
    const DoctorSubject subject{system, user, parseUsbIds(""), std::string(kProgrammerSerial)};
    UsbDeviceLibrary library(subject.ids);
    return examineConnection(subject, library);
  }

  PagerFlash pager;
  UsbTestbed testbed;
};

TEST_F(DoctorDeviceTest, FindsTheProgrammerOnTheBusAndOpensIt) {
  testbed.plug({}, &pager);

  const DoctorReport report = examine(currentUser());

  EXPECT_EQ(report.openedPorts, std::vector<std::string>{"1-1"});
  const Finding& bus = findingAbout(report, "on the USB bus");
  EXPECT_EQ(bus.verdict, Verdict::ok);
  EXPECT_EQ(bus.details,
            std::vector<std::string>{"port 1-1: 10c4:ea61, serial \"" + std::string(kProgrammerSerial) +
                                     "\", node /dev/bus/usb/001/002"});
  EXPECT_EQ(findingAbout(report, "/dev/bus/usb/001/002").verdict, Verdict::ok);
  EXPECT_EQ(findingAbout(report, "opens").verdict, Verdict::ok);
}

// The emulated node belongs to whoever runs the test, root in CI, whom no mode stops: the node's
// mode is judged for another user, and the opening is made without root's override.
TEST_F(DoctorDeviceTest, ANodeTheUserMayNotOpenIsNamedAndDoesNotOpen) {
  const EmulatedProgrammer& device = testbed.plug({}, &pager);
  testbed.denyAccess(device);
  const std::uint32_t someoneElse = getuid() + 1;

  const WithoutAccessOverride asUser;
  const DoctorReport report = examine({someoneElse, someoneElse, {someoneElse}, "technician"});

  EXPECT_TRUE(report.openedPorts.empty());
  const Finding& node = findingAbout(report, "/dev/bus/usb/001/002");
  EXPECT_EQ(node.verdict, Verdict::problem);
  EXPECT_EQ(node.subject, "you may not open /dev/bus/usb/001/002 (port 1-1) for reading and writing");
  EXPECT_NE(detailsOf(node).find("mode 0000"), std::string::npos) << detailsOf(node);
  const Finding& opening = report.findings.back();
  EXPECT_EQ(opening.verdict, Verdict::problem);
  EXPECT_NE(detailsOf(opening).find("no permission to open the USB programmer"), std::string::npos)
      << detailsOf(opening);
}

}  // namespace
}  // namespace pager::test
