// The serial number read back before a WRITE, run once per backend (see TransferRig.h).

#include <gtest/gtest.h>

#include "TransferRig.h"
#include "link/PageTransfer.h"
#include "link/SerialReadBack.h"

namespace pager::test {

namespace {

// Turns each packet into its describe() text, so a whole exchange compares as one list and a
// mismatch prints readably.
std::vector<std::string> onWire(const std::vector<WirePacket>& wire) {
  std::vector<std::string> packets;
  for (const WirePacket& p : wire) packets.push_back(describe(p));
  return packets;
}

}  // namespace

TEST_P(TransferTest, ReadsBackTheSerialNumberFromTheHeaderPageAlone) {
  struct Case {
    const char* pager;
    std::optional<ConfigImage> flash;  // nothing: erased
    std::optional<std::string> serialNumber;
  };
  // Two ways to get no serial number from a programmed pager: here the magic stays and the number
  // is empty, while damagedMagic still holds 0000000042 but its fourth byte turns "SUN9" into
  // "SUN8".
  PagerSettings withoutSerial = sampleSettings();
  withoutSerial.function.serialNumber.clear();
  ConfigImage damagedMagic = encoded(sampleSettings());
  damagedMagic[3] = '8';
  for (const Case& c : {Case{"configured", encoded(sampleSettings()), "0000000042"},
                        Case{"blank", std::nullopt, std::nullopt},
                        Case{"configured without a serial number", encoded(withoutSerial), std::nullopt},
                        Case{"serial number but no \"SUN9\"", damagedMagic, std::nullopt}}) {
    SCOPED_TRACE(c.pager);
    attach({programmerDevice()});
    if (c.flash) rig->flash().loadImage(*c.flash);
    settings = sampleSettings();
    const PagerSettings settingsBefore = settings;
    ASSERT_TRUE(open());
    // Pauses recorded up to here, opening included, are not the read-back's; only those after this
    // count are compared below.
    const std::size_t pausesBefore = pauses.pauses().size();
    TransferJob j = job();

    const SerialReadBack back = readBackSerialNumber(j);
    EXPECT_FALSE(back.linkFailed);
    EXPECT_EQ(back.serialNumber, c.serialNumber);
    // One 'h' and its eight replies make up a single page, so reading any further page would
    // lengthen this list.
    EXPECT_EQ(onWire(library->wire()),
              (std::vector<std::string>{"h 080000", "<", "<", "<", "<", "<", "<", "<", "<"}));
    const auto all = pauses.pauses();
    const std::vector paused(all.begin() + static_cast<std::ptrdiff_t>(pausesBefore), all.end());
    EXPECT_EQ(paused, std::vector<std::chrono::milliseconds>{kReadPagePause})
        << "the pause a READ gives the pager";
    EXPECT_TRUE(observer.events().empty());
    EXPECT_EQ(observer.steps(), 0);
    EXPECT_EQ(image, ConfigImage{}) << "the job's image is left alone";
    EXPECT_EQ(settings, settingsBefore);
    EXPECT_TRUE(link->isOpen());
  }
}

TEST_P(TransferTest, ReadingBackTheSerialNumberStopsAtAPacketFailure) {
  struct Case {
    LinkFault fault;
    std::uint32_t packet;  // 0 the 'h', 1 to 8 its replies
  };
  // The faults fall on the command, the first reply, a middle one and the last. With the unplug at
  // packet 8, seven replies have already arrived, and still no serial number may come back.
  for (const Case& c : {Case{LinkFault::failedWrite, 0}, Case{LinkFault::failedRead, 1},
                        Case{LinkFault::shortReply, 4}, Case{LinkFault::unplug, 8}}) {
    SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault) << " at packet " << c.packet);
    attach({programmerDevice()});
    rig->flash().loadImage(encoded(sampleSettings()));
    ASSERT_TRUE(open());
    rig->injectFault(c.fault, c.packet);
    TransferJob j = job();

    const SerialReadBack back = readBackSerialNumber(j);
    EXPECT_TRUE(back.linkFailed);
    EXPECT_FALSE(back.serialNumber);
    EXPECT_FALSE(link->isOpen());
    // Packets count from 0 and the failed one is recorded too, so a short reply at packet 4 leaves
    // five entries.
    EXPECT_EQ(library->wire().size(), c.packet + 1) << "nothing is sent after the failure";
    EXPECT_EQ(observer.events(), (std::vector<std::string>{"linkFailed", kUsbError}));
  }
}

}  // namespace pager::test
