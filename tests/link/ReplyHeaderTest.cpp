// The programmer's replies carry the page bytes in 2-33; bytes 0 and 1 are not the host's concern.
// A programmer that puts anything there must still be read and verified as usual.

#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingObserver.h"
#include "image/ImageCodec.h"
#include "link/ReadPager.h"
#include "link/WritePager.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/ForwardingLibrary.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager::test {
namespace {

// The simulated programmer, with bytes 0 and 1 of every reply overwritten.
class ScribblingLibrary final : public ForwardingLibrary {
 public:
  explicit ScribblingLibrary(SimulatedLibrary& inner) : ForwardingLibrary(inner) {}

  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    const DeviceStatus status = ForwardingLibrary::read(handle, buffer, size, transferred);
    if (transferred >= 2) {
      buffer[0] = static_cast<std::uint8_t>(0xFF - scribbles_);
      buffer[1] = static_cast<std::uint8_t>(scribbles_++);
    }
    return status;
  }

 private:
  std::uint8_t scribbles_ = 0;
};

TEST(ReplyHeader, AnythingInBytesZeroAndOneIsAccepted) {
  SimulatedLibrary programmer;
  ScribblingLibrary library(programmer);
  RecordingObserver observer;
  RecordingPauses pauses;
  ProgrammerLink link(library, observer);
  ASSERT_TRUE(link.openProgrammer(kProgrammerSerial));

  const auto folder = std::filesystem::path(::testing::TempDir()) / "reply-header";
  std::filesystem::create_directories(folder);
  PagerSettings settings;
  settings.function.language = 2;
  settings.function.logoText = "REPLIES";
  settings.address.address[0] = 1234567;
  ConfigImage image;
  TransferJob job{link, image, settings, observer, pauses, kTestLocalTime, folder};
  ASSERT_EQ(writePager(job), TransferResult::ok);

  ConfigImage readBack;
  PagerSettings decoded;
  TransferJob readJob{link, readBack, decoded, observer, pauses, kTestLocalTime, folder};
  ASSERT_EQ(readPager(readJob), TransferResult::ok);
  EXPECT_EQ(readBack, image);
  EXPECT_EQ(decoded.function.logoText, "REPLIES             ");
  EXPECT_EQ(decoded.address.address[0], 1234567u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pager::test
