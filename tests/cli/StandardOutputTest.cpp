// Every verb's standard output is checked once the verb has ended: a full disk or a pipe nobody
// reads is one line naming standard output and exit status 2, never a cut output that ends well.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PagerctlTest.h"
#include "image/ImageCodec.h"
#include "link/sim/PagerFlash.h"
#include "support/TestTime.h"

namespace pager::testing {
namespace {

class StandardOutputTest : public PagerctlTest {
 protected:
  // An image file of a pager with address 1 and a serial number.
  void writePager(const std::string& name, std::uint32_t address, const std::string& serial) const {
    PagerSettings settings;
    settings.address.address[0] = address;
    settings.function.serialNumber = serial;
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    writeImage(name, image);
  }
};

// Where standard output leads, and the system's message for a write there.
struct FailingOutput {
  const char* what;
  Streams streams;
  std::string reason;
};

TEST_F(StandardOutputTest, EveryVerbThatPrintsFailsWhenItsOutputFails) {
  writePager("pager.sav", 1234567, "0000000099");
  writePager("other.sav", 7654321, "0000000001");
  ASSERT_EQ(run({"show", "@pager.sav"}, outputTo("@pager.json")).status, 0);
  const std::vector<std::vector<std::string>> verbs = {
      {"show", "@pager.sav"},
      {"dump", "--all", "@pager.sav"},  // more than one buffer's worth
      {"diff", "@pager.sav", "@other.sav"},
      {"build", "@pager.json", "-o", "-"},
      {"read", "-o", "@out.sav", "--simulator=" + path("pager.sav"), "-q"},
      {"write", "@pager.sav", "--simulator", "--allow-duplicate", "-q"},
      {"probe", "--simulator"},
      {"--help"},
      {"help", "write"},
      {"--version"},
  };
  const FailingOutput outputs[] = {
      {"a full disk", outputTo("/dev/full"), "No space left on device"},
      {"a closed pipe", outputToClosedPipe(), "Broken pipe"},
  };
  for (const FailingOutput& output : outputs) {
    for (const std::vector<std::string>& arguments : verbs) {
      SCOPED_TRACE(std::string(output.what) + ": " + arguments.front() + " " + arguments.back());
      const PagerctlRun run = this->run(arguments, output.streams);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
      EXPECT_TRUE(run.err.starts_with("pagerctl: ")) << run.err;
      EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
      EXPECT_TRUE(run.err.ends_with(output.reason + "\n")) << run.err;
    }
  }
}

// The next pager's identity was lost with the output: the series stops and goes on from there.
TEST_F(StandardOutputTest, ASeriesEndsWhenItsNextLineCannotBePrinted) {
  writePager("in.sav", 1234567, "0000000099");
  writeText("enter", "\n\n");
  const std::string flash = path("pager.flash");
  const PagerctlRun run =
      this->run({"write", "@in.sav", "--inc-address", "--count", "3", "--simulator=" + flash, "-q"},
                outputToClosedPipe("@enter"));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "pagerctl: standard output: Broken pipe\n"
            "pagerctl: pager 2 of 3 (address 1 1234568, serial number 0000000099) not written: standard "
            "output failed after pager 1, the last one written\n"
            "pagerctl: to go on: pagerctl write " +
                path("in.sav") +
                " --inc-address --address 1234568 --serial 0000000099 --count 2 --simulator=" + flash +
                " -q\n");
  PagerFlash pager;
  ASSERT_EQ(pager.useFile(flash), PagerFlash::FileUse::kept);
  PagerSettings written;
  decodeSettings(pager.toImage(), written);
  EXPECT_EQ(written.address.address[0], 1234567u) << "the first pager alone was written";
}

}  // namespace
}  // namespace pager::testing
