// Several programmers on one library: told apart by their ports, written at once, each pager with
// its own identity from one counter.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "RecordingObserver.h"
#include "WriteStations.h"
#include "image/ImageCodec.h"
#include "image/SettingsFields.h"
#include "link/IdentityCounter.h"
#include "link/ProgrammerPorts.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"

namespace pager {
namespace {

using test::RecordingObserver;

// Comparing every pair both ways, and each port with itself, checks a strict order: portBefore
// must be false for equal ports. "1-4.2" comes before "1-4.10", which a comparison as text would
// reverse, and "odd", which is no port path, sorts last.
TEST(PortOrder, GoesByBusThenPortByPortAsNumbers) {
  const std::vector<std::string> ordered{"1-2",  "1-4", "1-4.1", "1-4.2", "1-4.10",
                                         "1-10", "2-1", "10-1",  "odd"};
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(portBefore(ordered[i], ordered[j]), i < j) << ordered[i] << " before " << ordered[j];
  }
}

// Two devices must drop out: the one in 1-1 has another serial number, and the one in 1-2 has the
// right one but reading it fails. The remaining two were attached as 1-10, 1-9 and must come back
// in numeric order.
TEST(ProgrammerPorts, ListsOnlyTheProgrammersInPortOrder) {
  SimulatedLibrary library({{std::string(kProgrammerSerial), true, false, "1-10"},
                            {"other", false, false, "1-1"},
                            {std::string(kProgrammerSerial), true, false, "1-9"},
                            {std::string(kProgrammerSerial), false, true, "1-2"}});
  const AttachedDevices attached = listAttachedDevices(library);
  ASSERT_EQ(attached.status, kDeviceSuccess);
  ASSERT_EQ(attached.devices.size(), 4u);
  EXPECT_EQ(attached.devices[1].port, "1-1");
  EXPECT_NE(attached.devices[3].serialStatus, kDeviceSuccess);
  EXPECT_EQ(programmerPorts(attached.devices, kProgrammerSerial), (std::vector<std::string>{"1-9", "1-10"}));
}

// The three simulated programmers share one serial number, so only the port tells them apart; 1-3
// is the third device, index 2. Asking for a port with no programmer must fail and leave the link
// with no device, not with the one it held.
TEST(ProgrammerPorts, ALinkOpensTheProgrammerInItsPortOnly) {
  SimulatedLibrary library(SimulatedLibrary::programmers(3));
  RecordingObserver observer;
  ProgrammerLink link(library, observer);
  ASSERT_TRUE(link.openProgrammer(kProgrammerSerial, "1-3"));
  EXPECT_EQ(link.deviceIndex(), 2);
  EXPECT_FALSE(link.openProgrammer(kProgrammerSerial, "1-4"));
  EXPECT_EQ(link.deviceIndex(), -1);
}

// The port is optional and reads back as empty when left out, but a second '@' with nothing after
// it is refused, as is a packet that is no number.
TEST(ScheduledFault, MayNameTheProgrammersPort) {
  const auto fault = parseScheduledFault("unplug@500@1-4.2");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->packet, 500u);
  EXPECT_EQ(fault->port, "1-4.2");
  EXPECT_EQ(parseScheduledFault("unplug@500")->port, "");
  EXPECT_FALSE(parseScheduledFault("unplug@500@"));
  EXPECT_FALSE(parseScheduledFault("unplug@x@1-1"));
}

// The settings a counter starts from. Both increments are 1; the counter's own step scales the
// address, so with a step of 8 the addresses go up by 8 while the serial numbers go up by 1.
PagerSettings seriesStart(std::uint32_t address, std::string serial) {
  PagerSettings settings;
  settings.address.address[0] = address;
  settings.address.inc = 1;
  settings.function.serialNumber = std::move(serial);
  settings.function.serialNumberInc = 1;
  return settings;
}

// Threads that take at once get every identity once, none passed over, and none past the last.
TEST(IdentityCounter, HandsOutEachIdentityOnceToThreadsTakingAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kTakes = 300;
  constexpr std::uint32_t kStep = 8;
  // Room for 2,000 pagers of the 2,400 asked for: the rest find the counter run out.
  constexpr std::uint32_t kFirst = addressNumber.max - 1999 * kStep;
  IdentityCounter counter(seriesStart(kFirst, "0000000001"), kStep);
  std::vector<std::vector<PagerSettings>> taken(kThreads);
  {
    // The inner block ends by joining every jthread, so the results are complete before they are
    // read. Each thread appends to its own vector and the outer one never resizes, which leaves
    // the counter as the only thing they share.
    std::vector<std::jthread> threads;
    for (auto& mine : taken) {
      threads.emplace_back([&counter, &mine] {
        for (int i = 0; i < kTakes; ++i) mine.push_back(counter.take());
      });
    }
  }
  std::set<std::uint32_t> addresses;
  std::set<std::string> serials;
  int overflowing = 0;
  for (const auto& mine : taken) {
    for (const PagerSettings& settings : mine) {
      // Takes past the end must all give the same address, one step above the maximum: the counter
      // stays there and neither climbs on nor starts over.
      if (identityOverflow(settings)) {
        ++overflowing;
        EXPECT_EQ(settings.address.address[0], addressNumber.max + kStep) << "it never wraps round";
        continue;
      }
      EXPECT_TRUE(addresses.insert(settings.address.address[0]).second) << settings.address.address[0];
      EXPECT_TRUE(serials.insert(settings.function.serialNumber).second) << settings.function.serialNumber;
    }
  }
  // 8 threads times 300 takes is 2,400, less the 2,000 that fit, so 400 must overflow. With the
  // sets' sizes and end points this shows that no identity was lost or given twice.
  EXPECT_EQ(overflowing, kThreads * kTakes - 2000);
  ASSERT_EQ(addresses.size(), 2000u);
  EXPECT_EQ(*addresses.begin(), kFirst);
  EXPECT_EQ(*addresses.rbegin(), addressNumber.max);
  EXPECT_EQ(*serials.begin(), "0000000001");
  EXPECT_EQ(*serials.rbegin(), "0000002000");
  EXPECT_TRUE(identityOverflow(counter.next()));
}

// Four programmers WRITE at once, one of them unplugged half-way: the other three end verified,
// each pager holding its own identity, and the failure touches no other programmer.
TEST(WriteAtOnce, OneProgrammerFailingLeavesTheOthersToFinish) {
  constexpr std::size_t kProgrammers = 4;
  SimulatedLibrary library(SimulatedLibrary::programmers(kProgrammers));
  // Packet 500 of a WRITE falls among the key-set sectors, long before the header page, so the
  // unplugged pager is left without its magic.
  library.injectFault({LinkFault::unplug, 500, "1-3"});
  IdentityCounter counter(seriesStart(1000, "0000000100"), 1);
  test::WriteStations stations;
  ASSERT_TRUE(stations.open(library, {"1-1", "1-2", "1-3", "1-4"}, counter, 1));
  const std::vector<TransferResult> results = stations.writeAll();
  EXPECT_EQ(results, (std::vector<TransferResult>{TransferResult::ok, TransferResult::ok,
                                                  TransferResult::linkFailed, TransferResult::ok}));
  for (std::size_t i = 0; i < kProgrammers; ++i) {
    SCOPED_TRACE(i);
    PagerSettings held;
    decodeSettings(library.flash(i).toImage(), held);
    // Station 2 is the one in port 1-3. Its identity is used up all the same: the fourth station
    // still holds address 1003 and serial number 0000000103.
    if (i == 2) {
      EXPECT_FALSE(library.flash(i).toImage().hasMagic()) << "the header page is written last";
      EXPECT_FALSE(stations[i].link->isOpen());
      continue;
    }
    EXPECT_EQ(held.address.address[0], 1000 + i);
    // Appending one digit is enough for the four stations: 0000000100 to 0000000103.
    EXPECT_EQ(held.function.serialNumber, "000000010" + std::to_string(i));
    EXPECT_EQ(stations[i].observer.messages(), (std::vector<std::string>{"Write OK!!! [information]"}));
    EXPECT_TRUE(stations[i].link->isOpen());
  }
}

}  // namespace
}  // namespace pager
