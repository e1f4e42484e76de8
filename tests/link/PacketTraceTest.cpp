// The packet trace: every packet of a transfer, in order, as it went over the wire.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "RecordingLibrary.h"
#include "RecordingObserver.h"
#include "WriteStations.h"
#include "link/PacketTrace.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/ForwardingLibrary.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager {
namespace {

// One line of the trace, split into its parts. `failure` stays empty for a packet that went
// through.
struct TracedLine {
  long long microseconds = 0;
  std::string port;
  bool toProgrammer = false;
  std::vector<std::uint8_t> bytes;
  std::string failure;  // after '#'
};

TracedLine parseLine(const std::string& text) {
  TracedLine line;
  // The failure text is cut off before the bytes are read, since its words would otherwise be
  // taken for hexadecimal bytes and std::stoi would throw on "of". Without a failure find gives
  // npos, and substr then keeps the whole line.
  std::istringstream in(text.substr(0, text.find("  # ")));
  std::string direction;
  in >> line.microseconds >> line.port >> direction;
  line.toProgrammer = direction == ">";
  for (std::string byte; in >> byte;)
    line.bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
  // The 4 skips the separator itself: two spaces, the hash and a space.
  if (const std::size_t hash = text.find("  # "); hash != std::string::npos)
    line.failure = text.substr(hash + 4);
  return line;
}

// A WRITE through the trace, recorded on the wire underneath it; the trace's lines, parsed.
struct TracedWrite {
  explicit TracedWrite(std::optional<ScheduledFault> fault = std::nullopt) {
    // The fault has to be in place before the link opens and the first packet goes out.
    if (fault) simulated.injectFault(*fault);
    auto recordingLibrary = std::make_unique<test::RecordingLibrary>(simulated);
    // The plain pointer is taken before ownership moves into the trace, and stays valid as long as
    // `library` lives.
    recording = recordingLibrary.get();
    library =
        std::make_unique<TracingLibrary>(std::move(recordingLibrary), std::make_shared<PacketTrace>(text));
    ProgrammerLink link(*library, observer);
    // EXPECT and not ASSERT, because googletest's fatal assertions cannot be used in a
    // constructor.
    EXPECT_TRUE(link.openProgrammer(kProgrammerSerial));
    PagerSettings settings;
    TransferJob job{link, image, settings, observer, pauses, test::kTestLocalTime, std::nullopt};
    result = writePager(job);
    // Parsed only after writePager has returned, when the stream holds the whole transfer.
    std::istringstream in(text.str());
    for (std::string line; std::getline(in, line);) lines.push_back(parseLine(line));
  }

  // Declared before `library`, so it is destroyed after it: the recording library inside holds a
  // reference to it.
  SimulatedLibrary simulated;
  test::RecordingLibrary* recording = nullptr;  // under the trace, which owns it
  std::unique_ptr<TracingLibrary> library;
  test::RecordingObserver observer;
  test::RecordingPauses pauses;
  ConfigImage image;
  std::ostringstream text;
  TransferResult result{};
  std::vector<TracedLine> lines;
};

TEST(PacketTrace, HoldsEveryPacketOfAWriteAsItWentOverTheWire) {
  const TracedWrite write;
  ASSERT_EQ(write.result, TransferResult::ok);
  const std::vector<test::WirePacket> wire = write.recording->wire();
  // Equal counts are required before the loop, which uses one index for both lists.
  ASSERT_EQ(write.lines.size(), wire.size());
  long long before = 0;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    SCOPED_TRACE(i);
    const TracedLine& line = write.lines[i];
    EXPECT_EQ(line.port, "1-1");
    EXPECT_EQ(line.toProgrammer, wire[i].sent);
    EXPECT_EQ(line.bytes, std::vector<std::uint8_t>(wire[i].packet.begin(), wire[i].packet.end()));
    EXPECT_EQ(line.failure, "");
    // Two packets may fall within the same microsecond, so times may be equal but must not go
    // back.
    EXPECT_GE(line.microseconds, before);
    before = line.microseconds;
  }
  // The line's fixed form: microseconds right-aligned in ten places, then the port and the direction.
  EXPECT_EQ(write.text.str().substr(10, 8), " 1-1 > 6");
}

TEST(PacketTrace, SaysWhereAPacketFailed) {
  const TracedWrite write(ScheduledFault{LinkFault::unplug, 300, {}});
  ASSERT_EQ(write.result, TransferResult::linkFailed);
  // 300 packets pass and the failing one is still traced, which makes 301 lines.
  ASSERT_EQ(write.lines.size(), 301u) << "nothing is sent after the failed packet";
  EXPECT_TRUE(write.lines.back().toProgrammer);
  // The trace shows the whole packet of 34 bytes although none of it was transferred; how much
  // went is told only in the failure text.
  EXPECT_EQ(write.lines.back().bytes.size(), 34u) << "the packet that was to go";
  EXPECT_EQ(write.lines.back().failure, "0 of 34 bytes: the simulated programmer was unplugged");
}

// Four programmers writing at once through one trace: every line whole, each programmer's packets
// all there under its own port.
TEST(PacketTrace, KeepsThePacketsOfSeveralProgrammersApart) {
  SimulatedLibrary simulated(SimulatedLibrary::programmers(4));
  std::ostringstream text;
  // The trace owns the library it wraps, so a forwarding one is handed over while `simulated`
  // stays with the test.
  TracingLibrary library(std::make_unique<test::ForwardingLibrary>(simulated),
                         std::make_shared<PacketTrace>(text));
  PagerSettings first;
  IdentityCounter counter(first, 1);
  test::WriteStations stations;
  ASSERT_TRUE(stations.open(library, {"1-1", "1-2", "1-3", "1-4"}, counter, 1));
  EXPECT_EQ(stations.writeAll(), std::vector<TransferResult>(4, TransferResult::ok));
  std::map<std::string, std::size_t> lines;
  std::istringstream in(text.str());
  for (std::string line; std::getline(in, line);) {
    const TracedLine traced = parseLine(line);
    // Lines of two threads running into each other would show here as a wrong number of bytes.
    EXPECT_EQ(traced.bytes.size(), 34u) << line;
    ++lines[traced.port];
  }
  // The whole map is compared, so a garbled port fails the test as an extra key, even if the four
  // expected counts were right.
  EXPECT_EQ(lines,
            (std::map<std::string, std::size_t>{{"1-1", 1708}, {"1-2", 1708}, {"1-3", 1708}, {"1-4", 1708}}));
}

}  // namespace
}  // namespace pager
