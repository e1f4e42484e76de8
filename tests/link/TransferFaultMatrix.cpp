// The fault matrix: every kind of packet failure, at every kind of packet, in every region, of
// READ and of WRITE, run once per backend (see TransferRig.h). Wherever it strikes, a transfer
// ends the same way: the one message, the worker done, the programmer closed, nothing sent after
// the failed packet, the pager holding exactly what reached it, and READ and WRITE working again
// once the programmer is back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "TransferRig.h"
#include "link/PagerPages.h"
#include "link/ReadPager.h"
#include "link/TransferRunner.h"
#include "link/WritePager.h"

namespace pager::test {

struct FaultSpot {
  const char* name;
  std::uint32_t packet;  // its number among the packets both ways
  bool sent;             // false: a reply
};

namespace {

// A WRITE is, per key-set sector, its erase and the reply, then for each of three pages a command,
// eight chunks, a read-back command and eight replies; then the message-head sector's erase and
// reply and its sixteen pages; then the header page.
constexpr std::uint32_t kPagePackets = 18;
constexpr std::uint32_t kSectorPackets = 2 + kPagesPerKeySetSector * kPagePackets;
constexpr std::uint32_t kMessageHeadSector = kKeySetSectors * kSectorPackets;
constexpr std::uint32_t kHeaderPage = kMessageHeadSector + 2 + kMessageHeadPages * kPagePackets;
constexpr std::uint32_t kWritePackets = kHeaderPage + kPagePackets;
static_assert(kWritePackets == 1708);

// Packets of a page programmed at `start`: the command, chunk n at 1 + n, the read-back command at
// 9 and reply n at 10 + n.
constexpr std::uint32_t kChunk3 = 4;
constexpr std::uint32_t kReadBack = 9;
constexpr std::uint32_t kReply(std::uint32_t n) { return 10 + n; }

const FaultSpot kWriteKeySetSpots[] = {
    {"the first packet", 0, true},
    {"key-set sector 1's erase", kSectorPackets, true},
    {"the reply to key-set sector 1's erase", kSectorPackets + 1, false},
    {"chunk 3 of key-set sector 1's second page", kSectorPackets + 2 + kPagePackets + kChunk3, true},
    {"the read-back of key-set sector 1's second page", kSectorPackets + 2 + kPagePackets + kReadBack, true},
    {"read-back reply 2 of key-set sector 1's second page", kSectorPackets + 2 + kPagePackets + kReply(2),
     false},
};
const FaultSpot kWriteMessageHeadSpots[] = {
    {"the message-head sector's erase", kMessageHeadSector, true},
    {"the reply to the message-head sector's erase", kMessageHeadSector + 1, false},
    {"chunk 3 of message-head page 5", kMessageHeadSector + 2 + 5 * kPagePackets + kChunk3, true},
    {"the read-back of message-head page 5", kMessageHeadSector + 2 + 5 * kPagePackets + kReadBack, true},
    {"read-back reply 6 of message-head page 5", kMessageHeadSector + 2 + 5 * kPagePackets + kReply(6),
     false},
};
const FaultSpot kWriteHeaderSpots[] = {
    {"the header page's 'w'", kHeaderPage, true},
    {"chunk 5 of the header page", kHeaderPage + 6, true},
    {"the read-back of the header page", kHeaderPage + kReadBack, true},
    {"read-back reply 0 of the header page", kHeaderPage + kReply(0), false},
    {"the last packet", kWritePackets - 1, false},
};

// A READ is, per page in device address order, the 'h' and eight replies.
constexpr std::uint32_t kReadPagePackets = 9;
constexpr std::uint32_t kReadPackets = kTransferPages * kReadPagePackets;
constexpr std::uint32_t kFirstKeySetRead = (1 + kMessageHeadPages) * kReadPagePackets;

const FaultSpot kReadSpots[] = {
    {"the first packet", 0, true},
    {"reply 2 of the header page", 3, false},
    {"the 'h' of message-head page 7", (1 + 7) * kReadPagePackets, true},
    {"reply 4 of message-head page 7", (1 + 7) * kReadPagePackets + 5, false},
    {"the 'h' of key-set sector 10's ID page", kFirstKeySetRead + 30 * kReadPagePackets, true},
    {"reply 7 of key-set sector 10's ID page", kFirstKeySetRead + 30 * kReadPagePackets + 8, false},
    {"the last packet", kReadPackets - 1, false},
};

// The faults that can strike a packet going that way.
std::vector<LinkFault> faultsFor(const FaultSpot& spot) {
  if (spot.sent) return {LinkFault::failedWrite, LinkFault::timeout, LinkFault::unplug};
  return {LinkFault::failedRead, LinkFault::timeout, LinkFault::shortReply, LinkFault::unplug};
}

const char* faultName(LinkFault fault) {
  switch (fault) {
    case LinkFault::failedWrite:
      return "a failed write";
    case LinkFault::failedRead:
      return "a failed read";
    case LinkFault::timeout:
      return "a time-out";
    case LinkFault::shortReply:
      return "a short reply";
    case LinkFault::unplug:
      return "unplugging";
    case LinkFault::wrongByte:
      break;
  }
  return "a wrong byte";
}

const PagerPage* pageAtAddress(std::uint32_t address) {
  static const auto pages = readOrder();
  const auto* found = std::find_if(pages.begin(), pages.end(),
                                   [&](const PagerPage& page) { return page.deviceAddress == address; });
  return found == pages.end() ? nullptr : found;
}

// The pager's memory once `delivered` has reached it, as the programmer takes packets: an erase
// sets the pages of its sector to 0xFF, the header page's 'w' sets that page alone to 0xFF, and a
// data chunk clears the bits its bytes clear in the page its command named.
ConfigImage memoryAfter(ConfigImage memory, const std::vector<WirePacket>& delivered) {
  const auto erase = [&](const PagerPage& page) {
    std::fill_n(memory.bytes.begin() + static_cast<std::ptrdiff_t>(page.imageOffset), kPageSize, 0xFF);
  };
  const PagerPage* programmed = nullptr;
  for (const WirePacket& p : delivered) {
    if (!p.sent) continue;
    if (p.packet[1] != kCommandMarker) {
      if (programmed == nullptr) continue;
      const std::size_t at = programmed->imageOffset + (p.packet[1] - kChunkMarker) * kChunkSize;
      for (std::size_t i = 0; i < kChunkSize; ++i) memory.bytes[at + i] &= p.packet[kPacketDataOffset + i];
      continue;
    }
    const std::uint32_t address = commandAddress(p.packet);
    programmed = nullptr;
    switch (static_cast<Command>(p.packet[0])) {
      case Command::eraseSector:
        for (const PagerPage& page : readOrder()) {
          if (sectorAddress(page) == address) erase(page);
        }
        break;
      case Command::writeHeader:
        programmed = pageAtAddress(address);
        erase(*programmed);
        break;
      case Command::programPage:
        programmed = pageAtAddress(address);
        break;
      case Command::readPage:
        break;
    }
  }
  return memory;
}

bool sameHeader(const ConfigImage& a, const ConfigImage& b) {
  return std::equal(a.bytes.begin(), a.bytes.begin() + kPageSize, b.bytes.begin());
}

}  // namespace

void TransferFaultTest::strike(bool writing, const FaultSpot& spot, LinkFault fault, bool writeAfter) {
  SCOPED_TRACE(::testing::Message() << (writing ? "WRITE" : "READ") << ": " << faultName(fault) << " at "
                                    << spot.name << " (packet " << spot.packet << ")");
  attach({programmerDevice()});
  std::filesystem::remove(folder / "ReadData.TXT");  // the last case's recovery READ left one
  PagerSettings earlier;                             // what the pager held before
  earlier.address.address[0] = 1111111;
  const ConfigImage before = encoded(earlier);
  rig->flash().loadImage(before);
  settings = sampleSettings();
  settings.address.inc = 1;
  settings.function.serialNumberInc = 1;
  const PagerSettings settingsBefore = settings;
  image.bytes.fill(0xAA);
  ASSERT_TRUE(open());
  rig->injectFault(fault, spot.packet);

  {
    TransferRunner runner(job());
    ASSERT_TRUE(writing ? runner.startWrite() : runner.startRead());
    runner.wait();
    EXPECT_FALSE(runner.transferBusy());
    EXPECT_EQ(runner.lastResult(), TransferResult::linkFailed);
    if (writing) {
      EXPECT_EQ(runner.lastHeaderBegun(), spot.packet >= kHeaderPage)
          << "the header page begins with its 'w', the pager's identity with it";
    }
  }
  EXPECT_EQ(observer.messages(), std::vector<std::string>{kUsbError});
  EXPECT_FALSE(link->isOpen());
  const auto wire = library->wire();
  ASSERT_EQ(wire.size(), spot.packet + 1) << "nothing goes out after the failed packet";
  EXPECT_EQ(wire.back().sent, spot.sent);

  if (writing) {
    const std::vector<WirePacket> delivered(wire.begin(), wire.end() - (spot.sent ? 1 : 0));
    expectWriteStoppedThere(before, delivered);
  } else {
    expectReadStoppedThere(before, spot.packet, settingsBefore);
  }
  expectUsableAgain(fault, writeAfter);
}

void TransferFaultTest::expectWriteStoppedThere(const ConfigImage& before,
                                                const std::vector<WirePacket>& delivered) {
  const ConfigImage pager = rig->flash().toImage();
  EXPECT_EQ(pager, memoryAfter(before, delivered)) << "the pager holds what reached it, no more, no less";
  if (!sameHeader(pager, before)) {
    EXPECT_EQ(observer.steps(), kTransferPages - 1) << "the header page only after every other page verified";
  }
  EXPECT_EQ(settings.address.address[0], 1234567u) << "no increment after a failed WRITE";
  EXPECT_EQ(settings.function.serialNumber, "0000000042");
}

void TransferFaultTest::expectReadStoppedThere(const ConfigImage& before, std::uint32_t packet,
                                               const PagerSettings& settingsBefore) {
  EXPECT_EQ(rig->flash().toImage(), before) << "a READ changes nothing in the pager";
  // The pages whose eight replies came are in the image; the rest keeps what it held.
  ConfigImage expected;
  expected.bytes.fill(0xAA);
  const auto order = readOrder();
  const auto pagesRead = static_cast<std::ptrdiff_t>(packet / kReadPagePackets);
  for (auto page = order.begin(); page != order.begin() + pagesRead; ++page) {
    const auto at = static_cast<std::ptrdiff_t>(page->imageOffset);
    std::copy_n(before.bytes.begin() + at, kPageSize, expected.bytes.begin() + at);
  }
  EXPECT_EQ(image, expected);
  EXPECT_EQ(settings, settingsBefore);
  EXPECT_FALSE(std::filesystem::exists(folder / "ReadData.TXT"));
}

void TransferFaultTest::expectUsableAgain(LinkFault fault, bool writeToo) {
  if (fault == LinkFault::unplug) {
    EXPECT_FALSE(open()) << "the programmer is gone";
    rig->plugInAfterPolls(0);
  }
  ASSERT_TRUE(open());
  // A READ of the whole pager through the programmer opened again: a reply or a part of a packet
  // that the failed transfer left behind would shift what it reads.
  observer.clear();
  const ConfigImage pager = rig->flash().toImage();
  image = {};
  const TransferResult read = this->read();
  EXPECT_EQ(image, pager) << "the READ after the failure reads the pager as it is";
  EXPECT_NE(read, TransferResult::linkFailed);
  if (!writeToo) return;
  observer.clear();
  settings = sampleSettings();
  ASSERT_EQ(write(), TransferResult::ok);
  EXPECT_EQ(rig->flash().toImage(), image);
  EXPECT_EQ(observer.messages(), std::vector<std::string>{"Write OK!!! [information]"});
}

void TransferFaultTest::strikeEach(bool writing, std::span<const FaultSpot> spots) {
  std::set<LinkFault> writtenAfter;
  for (const FaultSpot& spot : spots) {
    for (const LinkFault fault : faultsFor(spot))
      strike(writing, spot, fault, writtenAfter.insert(fault).second);
  }
}

// One test per stretch of a transfer, so that the stretches run side by side.
TEST_P(TransferFaultTest, AWriteStoppedAtItsStartOrAKeySetErase) {
  strikeEach(true, std::span(kWriteKeySetSpots).first(3));
}
TEST_P(TransferFaultTest, AWriteStoppedInAKeySetPage) {
  strikeEach(true, std::span(kWriteKeySetSpots).subspan(3));
}
TEST_P(TransferFaultTest, AWriteStoppedAtTheMessageHeadErase) {
  strikeEach(true, std::span(kWriteMessageHeadSpots).first(2));
}
TEST_P(TransferFaultTest, AWriteStoppedInAMessageHeadPage) {
  strikeEach(true, std::span(kWriteMessageHeadSpots).subspan(2));
}
TEST_P(TransferFaultTest, AWriteStoppedWritingTheHeaderPage) {
  strikeEach(true, std::span(kWriteHeaderSpots).first(2));
}
TEST_P(TransferFaultTest, AWriteStoppedReadingTheHeaderPageBack) {
  strikeEach(true, std::span(kWriteHeaderSpots).subspan(2));
}
TEST_P(TransferFaultTest, AReadStoppedInTheHeaderOrTheMessageHeads) {
  strikeEach(false, std::span(kReadSpots).first(4));
}
TEST_P(TransferFaultTest, AReadStoppedInTheKeySets) { strikeEach(false, std::span(kReadSpots).subspan(4)); }

}  // namespace pager::test
