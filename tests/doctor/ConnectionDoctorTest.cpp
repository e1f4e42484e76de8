// The connection doctor on fixture systems: each cause that keeps the programmer from opening is
// named, with its fix, and nothing else is; the good system has no finding but "ok".

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "FixtureSystem.h"
#include "link/ProgrammerLink.h"
#include "link/doctor/ConnectionDoctor.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/TempFolder.h"

namespace pager::test {
namespace {

using Verdict = Finding::Verdict;
using Tag = AclEntry::Tag;

// Alice's user id and her primary group id at once. The passwd and group texts below spell out the
// same 1000, so they change together.
constexpr std::uint32_t kAlice = 1000;
constexpr std::uint32_t kPlugdev = 46;
constexpr const char* kNode = "/dev/bus/usb/001/002";
constexpr const char* kDevice = "/sys/bus/usb/devices/1-1";
constexpr const char* kInterface = "/sys/bus/usb/devices/1-1:1.0";
// The record is named after the number in the dev file, 189:1. USB minors run 128 to a bus, so bus
// 1, device 2 has minor (1 - 1) * 128 + (2 - 1) = 1; a change of kNode, busnum or devnum has to
// carry through to here.
constexpr const char* kRecord = "/run/udev/data/c189:1";

// Reads the rule from the source tree, so the fixtures carry the same text as dist. A file that
// cannot be opened gives an empty text and no error here; the failure can then show only in the
// findings.
std::string shippedRule() {
  std::ifstream file(std::string(PAGERPROG_SOURCE_DIR) + "/dist/60-pagerprog.rules");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The node as udev leaves it for the user at the seat: the uaccess tag made logind give her an
// access list entry.
NodeStatus seatNode() {
  // The middle digit of the mode is the mask, as on any node with an extended list: alice gets 6 &
  // 6, read and write, while the owning group gets 4 & 6, read only.
  return {0,
          0,
          0664,
          {{Tag::owner, 6, 0},
           {Tag::user, 6, kAlice},
           {Tag::owningGroup, 4, 0},
           {Tag::mask, 6, 0},
           {Tag::other, 4, 0}}};
}

// A system on which the programmer opens: plugged into port 1-1, the package's rule installed and
// applied, and alice logged in at the seat.
void goodSystem(FixtureSystem& system) {
  system.file("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000::/home/alice:/bin/sh\n");
  system.file("/etc/group", "root:x:0:\nplugdev:x:46:\nalice:x:1000:\n");
  // The root hub stays when noDevice removes kDevice, so that case still has a bus with a device
  // of another id on it, unlike flatpak, which removes the whole bus.
  system.file("/sys/bus/usb/devices/usb1/idVendor", "1d6b\n");
  system.file("/sys/bus/usb/devices/usb1/idProduct", "0002\n");
  for (const auto& [name, value] :
       std::map<std::string, std::string>{{"idVendor", "10c4"},
                                          {"idProduct", "ea61"},
                                          {"serial", std::string(kProgrammerSerial)},
                                          {"busnum", "1"},
                                          {"devnum", "2"},
                                          {"dev", "189:1"}}) {
    // Values end in a newline as in sysfs, and the doctor has to drop it: otherSerial expects the
    // closing quote right after "CP2102 bridge".
    system.file(std::string(kDevice) + "/" + name, value + "\n");
  }
  system.folder(kInterface);
  system.node(kNode, seatNode());
  system.file("/usr/lib/udev/rules.d/60-pagerprog.rules", shippedRule());
  // E lines hold properties, G lines tags, and Q lines the tags now in force. modemManagerTold
  // writes a record with no Q line and expects no finding, so the G line is enough to count as
  // tagged.
  system.file(kRecord, "I:123\nE:ID_VENDOR_ID=10c4\nG:uaccess\nG:seat\nQ:uaccess\nQ:seat\n");
  system.file("/proc/1/comm", "systemd\n");
  system.file("/proc/1/cgroup", "0::/init.scope\n");
  // An unrelated process with an open descriptor, which the search for holders must pass over.
  system.file("/proc/300/comm", "bash\n");
  system.link("/proc/300/fd/0", "/dev/pts/0");
}

// The last part of the link's target is the driver's name, and the ttyUSB0 folder below the
// interface names the serial port. The target itself is not created in the fixture.
void driverBound(FixtureSystem& system) {
  system.link(std::string(kInterface) + "/driver", "../../../../../bus/usb/drivers/usbserial_generic");
  system.folder(std::string(kInterface) + "/ttyUSB0");
}

// One row of the table: a change to the good system and the complete list of findings expected
// from it, in the doctor's order. The fields with defaults come last, so a row may leave them out.
struct DoctorCase {
  const char* name;
  std::function<void(FixtureSystem&)> change;  // of the good system
  bool opens;                                  // the device library opens the programmer
  // Every finding that is not "ok": its verdict, a part of its subject, and a part of its details
  // or fixes that names the cause or the cure.
  std::vector<std::tuple<Verdict, std::string, std::string>> findings;
  std::string ids = "";  // PAGERPROG_USB_IDS
  // The groups the session holds, which may lag behind /etc/group; joinedGroupAfterLogin depends
  // on that gap.
  std::vector<std::uint32_t> groups = {kAlice};
};

// Joins details and fixes, as a row does not say which of the two holds its fragment. The line
// ends keep a fragment from matching across two lines.
std::string allText(const Finding& finding) {
  std::string text;
  for (const std::string& line : finding.details) text += line + "\n";
  for (const std::string& line : finding.fixes) text += line + "\n";
  return text;
}

// Must stay above kCases, whose rows copy it while they are initialized. Each row with opens false
// ends in this finding, after the causes.
const std::string kNoProgrammer = "the device library finds no programmer";

const DoctorCase kCases[] = {
    {"good", [](FixtureSystem&) {}, true, {}},
    {"noDevice",
     [](FixtureSystem& s) { s.remove(kDevice); },
     false,
     {{Verdict::problem, "no device with id 10c4:ea61 is on the USB bus", "lsusb"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"otherSerial",
     [](FixtureSystem& s) { s.file(std::string(kDevice) + "/serial", "CP2102 bridge\n"); },
     false,
     {{Verdict::problem, "no device on the bus has the programmer's serial string",
       "serial \"CP2102 bridge\""},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"sshLogin",  // tagged uaccess, but no seat gives alice an entry
     [](FixtureSystem& s) {
       // Alice is neither owner 0 nor in group 0, so the last digit, 4, applies: read without
       // write. The record keeps its uaccess tag, so the rule is not the cause.
       s.node(kNode, {0, 0, 0664, {}});
     },
     false,
     {{Verdict::problem, "you may not open /dev/bus/usb/001/002 (port 1-1)", "GROUP=\"plugdev\""},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"notInGroup",
     [](FixtureSystem& s) {
       s.node(kNode, {0, kPlugdev, 0660, {}});
     },
     false,
     {{Verdict::problem, "you may not open", "sudo usermod -aG plugdev alice"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"joinedGroupAfterLogin",
     [](FixtureSystem& s) {
       s.node(kNode, {0, kPlugdev, 0660, {}});
       // The session still holds only group 1000, so the fix is a new login and not usermod. With
       // bob first, alice has to be found inside the member list.
       s.file("/etc/group", "root:x:0:\nplugdev:x:46:bob,alice\n");
     },
     false,
     {{Verdict::problem, "you may not open", "log out and in again (or run: newgrp plugdev)"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"ruleMissing",
     [](FixtureSystem& s) {
       // Rule, tag and access list entry go together, as a system without the rule would have none
       // of them. The missing tag gets no finding of its own here; ruleNotApplied, where the rule
       // is in place, expects one.
       s.remove("/usr/lib/udev/rules.d/60-pagerprog.rules");
       s.file(kRecord, "I:123\n");
       s.node(kNode, {0, 0, 0664, {}});
     },
     false,
     {{Verdict::problem, "you may not open", "put the udev rule for 10c4:ea61 in place"},
      {Verdict::problem, "the udev rule 60-pagerprog.rules is not installed",
       "sudo cp dist/60-pagerprog.rules /etc/udev/rules.d/"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"ruleWhereUdevDoesNotLook",
     [](FixtureSystem& s) {
       // Record and node stay as an applied rule leaves them, so the programmer opens and the
       // rule's place is the one finding.
       s.remove("/usr/lib/udev/rules.d/60-pagerprog.rules");
       s.file("/usr/local/lib/udev/rules.d/60-pagerprog.rules", shippedRule());
     },
     true,
     {{Verdict::problem, "the udev rule 60-pagerprog.rules is not installed",
       "/usr/local/lib/udev/rules.d/60-pagerprog.rules lies where udev does not look"}}},
    {"ruleNotApplied",
     [](FixtureSystem& s) {
       s.file(kRecord, "I:123\nG:seat\n");
       s.node(kNode, {0, 0, 0664, {}});
     },
     false,
     {{Verdict::problem, "you may not open",
       "udevadm trigger --subsystem-match=usb --attr-match=idVendor=10c4"},
      {Verdict::problem, "udev did not tag the programmer in port 1-1 uaccess", "unplug the programmer"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"otherIds",
     [](FixtureSystem& s) { s.file(std::string(kDevice) + "/idVendor", "0403\n"); },
     true,
     {{Verdict::problem, "no udev rule of pagerprog names id 0403:ea61", "61-pagerprog-ids.rules"}},
     "0403:ea61"},
    {"malformedIds",
     [](FixtureSystem&) {},
     false,
     {{Verdict::problem, "PAGERPROG_USB_IDS is malformed at \"10c4\"", "unset PAGERPROG_USB_IDS"},
      {Verdict::problem, kNoProgrammer, ""}},
     "10c4"},
    {"driverBound",
     driverBound,
     true,
     {{Verdict::note, "the kernel driver usbserial_generic is bound to interface 1-1:1.0",
       "echo -n 1-1:1.0 | sudo tee /sys/bus/usb/drivers/usbserial_generic/unbind"}}},
    {"nodeHeld",
     [](FixtureSystem& s) {
       s.file("/proc/4242/comm", "minicom\n");
       s.link("/proc/4242/fd/3", kNode);
     },
     false,
     {{Verdict::problem, "another program holds the programmer in port 1-1",
       "pid 4242 (minicom) has /dev/bus/usb/001/002 open"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"serialPortHeld",
     [](FixtureSystem& s) {
       // Needed for its ttyUSB0 folder, which ties the port that pid 4242 holds to the
       // programmer's interface.
       driverBound(s);
       s.file("/proc/4242/comm", "screen\n");
       s.link("/proc/4242/fd/5", "/dev/ttyUSB0");
     },
     false,
     {{Verdict::note, "the kernel driver usbserial_generic is bound", "it made the serial port /dev/ttyUSB0"},
      {Verdict::problem, "another program holds the programmer", "pid 4242 (screen) has /dev/ttyUSB0 open"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"modemManager",
     [](FixtureSystem& s) { s.file("/proc/800/comm", "ModemManager\n"); },
     true,
     {{Verdict::problem, "ModemManager runs and may open the programmer's serial port",
       "ID_MM_DEVICE_IGNORE}=\"1\""}}},
    {"modemManagerTold",
     [](FixtureSystem& s) {
       s.file("/proc/800/comm", "ModemManager\n");
       s.file(kRecord, "I:1\nE:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n");
     },
     true,
     {}},
    {"brltty",
     [](FixtureSystem& s) {
       s.file("/proc/900/comm", "brltty\n");
       // The first line names the neighbouring id ea60, the second ea61, which is the one the
       // finding must name.
       s.file("/usr/lib/udev/rules.d/85-brltty.rules",
              "ENV{PRODUCT}==\"10c4/ea60/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"sk\", GOTO=\"brltty_usb_run\"\n"
              "ENV{PRODUCT}==\"10c4/ea61/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"xw\", GOTO=\"brltty_usb_run\"\n");
     },
     true,
     {{Verdict::problem, "brltty runs and its udev rules claim id 10c4:ea61",
       "systemctl mask brltty-udev.service"}}},
    {"flatpak",
     [](FixtureSystem& s) {
       s.remove("/sys/bus/usb");
       s.file("/.flatpak-info", "[Application]\nname=org.example.Pagerprog\nruntime=runtime/x\n");
     },
     false,
     {{Verdict::problem, "no device with id 10c4:ea61", "shows no USB device at all"},
      {Verdict::problem, "inside the flatpak sandbox of org.example.Pagerprog",
       "flatpak override --user --device=all org.example.Pagerprog"},
      {Verdict::problem, kNoProgrammer, ""}}},
    {"snap",
     [](FixtureSystem& s) { s.variable("SNAP_NAME", "pagerprog"); },
     true,
     {{Verdict::problem, "inside the snap pagerprog", "sudo snap connect pagerprog:raw-usb"}}},
    {"container",
     [](FixtureSystem& s) {
       s.file("/proc/1/cgroup", "0::/system.slice/docker-4f1e.scope\n");
       // A missing record gives a note, not the problem that a record without the tag gives.
       s.remove("/run/udev");
     },
     true,
     {{Verdict::note, "udev has no record of the programmer", "/run/udev/data/c189:1 is missing"},
      {Verdict::note, "inside a container", "--device=/dev/bus/usb"}}},
};

void PrintTo(const DoctorCase& tested, std::ostream* out) { *out << tested.name; }

// testing::TempFolder is the project's own, found in pager::testing, so googletest's names need
// the leading colons here.
class ConnectionDoctorTest : public testing::TempFolder, public ::testing::WithParamInterface<DoctorCase> {};

TEST_P(ConnectionDoctorTest, NamesEachCauseWithItsFix) {
  const DoctorCase& doctorCase = GetParam();
  FixtureSystem system(folder());
  goodSystem(system);
  // Has to run after goodSystem, since it removes or replaces what that wrote.
  doctorCase.change(system);
  // The simulated library is not given the fixture, so opens is an input here as well as an
  // expectation, and a row has to keep it in line with its change.
  SimulatedLibrary library(doctorCase.opens ? SimulatedLibrary::programmers(1)
                                            : std::vector<SimulatedDevice>{});
  const DoctorSubject subject{system,
                              {kAlice, kAlice, doctorCase.groups, "alice"},
                              parseUsbIds(doctorCase.ids),
                              std::string(kProgrammerSerial)};

  const DoctorReport report = examineConnection(subject, library);

  std::vector<const Finding*> named;
  for (const Finding& finding : report.findings) {
    if (finding.verdict != Verdict::ok) named.push_back(&finding);
  }
  // Stops the test on a mismatch, as the loop below indexes the row's findings by the report's
  // count. The message lists the subjects that were found.
  ASSERT_EQ(named.size(), doctorCase.findings.size()) << [&] {
    std::string subjects;
    for (const Finding* finding : named) subjects += finding->subject + "\n";
    return subjects;
  }();
  // Compared by position, so a changed order of findings fails too.
  for (std::size_t i = 0; i < named.size(); ++i) {
    const auto& [verdict, subject, cure] = doctorCase.findings[i];
    EXPECT_EQ(named[i]->verdict, verdict) << named[i]->subject;
    EXPECT_NE(named[i]->subject.find(subject), std::string::npos) << named[i]->subject;
    EXPECT_NE(allText(*named[i]).find(cure), std::string::npos) << named[i]->subject << "\n"
                                                                << allText(*named[i]);
  }
  EXPECT_EQ(report.openedPorts,
            doctorCase.opens ? std::vector<std::string>{"1-1"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Systems, ConnectionDoctorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager::test
