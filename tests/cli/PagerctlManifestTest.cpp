// pagerctl write --manifest: one pager per row of an order manifest, in order, checked whole before
// the first pager, resumed from a row after a failure; on one programmer and on several at once.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "PagerctlOnline.h"
#include "link/sim/PagerFlash.h"

namespace pager {
namespace {

constexpr const char* kManifest =
    "address1,serialNumber,logoText\n"
    "200,0000000200,WARD 1\n"
    "208,0000000201,\"WARD 2, EAST\"\n"
    "216,0000000202,WARD 3\n";

class PagerctlManifest : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    writeImageFile("in.sav", 100, "0000000001");
    std::ofstream(folder() / "m.csv") << kManifest;
    std::filesystem::create_directory(folder() / "mem");
  }

  // Address 1, serial number and logo (without the spaces the image pads it with) of the pager
  // whose memory is in `file`.
  std::string pagerIn(const std::string& file) const {
    PagerFlash flash;
    EXPECT_EQ(flash.useFile(folder() / file), PagerFlash::FileUse::kept);
    PagerSettings settings;
    decodeSettings(flash.toImage(), settings);
    const std::string& logo = settings.function.logoText;
    return std::to_string(settings.address.address[0]) + " " + settings.function.serialNumber + " " +
           logo.substr(0, logo.find_last_not_of(' ') + 1);
  }

  // The runs' JSON lines of pagers written: how often each row was.
  static std::map<std::string, int> rowsWritten(std::initializer_list<std::string> outputs) {
    std::map<std::string, int> written;
    for (const std::string& output : outputs) {
      std::istringstream in(output);
      for (std::string line; std::getline(in, line);) {
        if (line.find("\"outcome\":\"ok\"") != std::string::npos)
          ++written[line.substr(7, line.find(',') - 7)];
      }
    }
    return written;
  }
};

TEST_F(PagerctlManifest, WritesTheRowsInOrderAndGoesOnFromTheRowThatFailed) {
  const Outcome run = pagerctl("write in.sav --manifest m.csv --json --simulator=pager.flash", "\n\n",
                               "PAGERCTL_SIMULATOR_FAULT=unplug@2500");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(
      run.out,
      "{\"row\":1,\"pager\":1,\"programmer\":\"1-1\",\"address\":200,\"serial\":\"0000000200\",\"outcome\":"
      "\"ok\","
      "\"message\":\"Write OK!!!\"}\n"
      "{\"row\":2,\"pager\":2,\"programmer\":\"1-1\",\"address\":208,\"serial\":\"0000000201\",\"outcome\":"
      "\"link-error\",\"message\":\"USB device error,Please reinsert the USB decive !!!\"}\n");
  EXPECT_NE(run.err.find("pagerctl: pager 2 of 3 (row 2, address 1 208, serial number 0000000201) failed\n"),
            std::string::npos)
      << run.err;
  const std::string goOn = commandAfter(run.err, "to go on: ");
  EXPECT_EQ(goOn, "write in.sav --manifest m.csv --from 2 --count 2 --json --simulator=pager.flash");

  const Outcome rest = pagerctl(goOn + " -q", "\n");
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(rowsWritten({run.out, rest.out}), (std::map<std::string, int>{{"1", 1}, {"2", 1}, {"3", 1}}));
  EXPECT_EQ(pagerIn("pager.flash"), "216 0000000202 WARD 3");

  // Without --json, each pager but the last is followed by the identity of the next row. The
  // rows are in the log already, so they are written again only when asked to.
  const Outcome plain =
      pagerctl("write in.sav --manifest m.csv --from 2 --allow-duplicate --simulator=pager.flash -q", "\n");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "Write OK!!!\nnext: address=216 serial=0000000202\nWrite OK!!!\n");
}

// A manifest saved in GB18030 whose bytes are valid UTF-8 too: read as UTF-8 unless told, and in
// GB18030 from the first run to the one that goes on after a failure.
TEST_F(PagerctlManifest, AManifestInAnotherEncodingIsReadInItThroughToTheRunThatGoesOn) {
  std::ofstream(folder() / "gb.csv") << "address1,serialNumber,logoText\n"
                                        "300,0000000300,\xD0\xA1\xD0\xBB\n"
                                        "308,0000000301,\xD0\xA1\xC0\xEE\n";
  const Outcome run = pagerctl("write in.sav --manifest gb.csv --encoding GB18030 --simulator=pager.flash",
                               "\n\n", "PAGERCTL_SIMULATOR_FAULT=unplug@2500");
  EXPECT_EQ(run.status, 3);
  const std::string goOn = commandAfter(run.err, "to go on: ");
  EXPECT_EQ(goOn,
            "write in.sav --manifest gb.csv --from 2 --encoding GB18030 --count 1 --simulator=pager.flash");
  const Outcome rest = pagerctl(goOn + " -q");
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(pagerIn("pager.flash"), "308 0000000301 \xD0\xA1\xC0\xEE") << "小李 in the code page";

  // Its first row alone is valid UTF-8 (小李 is not).
  std::ofstream(folder() / "first.csv") << "address1,serialNumber,logoText\n"
                                           "300,0000000300,\xD0\xA1\xD0\xBB\n";
  const Outcome utf8 =
      pagerctl("write in.sav --manifest first.csv --allow-duplicate --simulator=pager2.flash -q");
  EXPECT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_EQ(pagerIn("pager2.flash"), "300 0000000300 \xA7\xB3\xA7\xDD") << "Сл in the code page";
}

// Rows on two programmers at once: the failed row is written again on its programmer, the rest
// goes on from the row after the round, and every row ends in exactly one pager.
TEST_F(PagerctlManifest, RowsOnSeveralProgrammersAtOnce) {
  const std::string programmers = " --simulator=mem --simulator-count 2";
  const Outcome run = pagerctl("write in.sav --manifest m.csv --all-programmers --json" + programmers, "",
                               "PAGERCTL_SIMULATOR_FAULT=unplug@500@1-2");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(
      run.err.find("pagerctl: 1-2: pager 2 of 3 (row 2, address 1 208, serial number 0000000201) failed\n"),
      std::string::npos)
      << run.err;
  const std::string again = commandAfter(run.err, "to write it again: ");
  EXPECT_EQ(again, "write in.sav --manifest m.csv --from 2 --count 1 --programmer 1-2 --json" + programmers);
  const std::string goOn = commandAfter(run.err, "to go on: ");
  EXPECT_EQ(goOn, "write in.sav --manifest m.csv --from 3 --count 1 --all-programmers --json" + programmers);
  const Outcome rewritten = pagerctl(again + " -q");
  const Outcome rest = pagerctl(goOn + " -q");
  EXPECT_EQ(rewritten.status, 0) << rewritten.err;
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(rowsWritten({run.out, rewritten.out, rest.out}),
            (std::map<std::string, int>{{"1", 1}, {"2", 1}, {"3", 1}}));
  EXPECT_EQ(pagerIn("mem/pager-1-1.flash"), "216 0000000202 WARD 3");
  EXPECT_EQ(pagerIn("mem/pager-1-2.flash"), "208 0000000201 WARD 2, EAST");
}

TEST_F(PagerctlManifest, AManifestThatIsNotWholeIsRefusedBeforeAnyPager) {
  std::ofstream(folder() / "bad.csv") << "address1,serialNumber\n1,0000000001\n2,12\n";
  std::ofstream(folder() / "twice.csv") << "address1,serialNumber\n1,0000000001\n1,0000000002\n";
  const struct {
    const char* arguments;
    std::string err;
  } cases[] = {
      {"--manifest bad.csv",
       "pagerctl: bad.csv line 3, column serialNumber: expected ten digits, found \"12\"\n"},
      {"--manifest twice.csv", "pagerctl: twice.csv line 3, column address1: address 1 1 is on line 2 too\n"},
      {"--manifest m.csv --from 4", "pagerctl: --from 4: m.csv has 3 rows\n"},
      {"--manifest absent.csv",
       "pagerctl: --manifest: Cannot read \"absent.csv\": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = pagerctl(std::string("write in.sav --simulator=pager.flash ") + c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash")) << "the programmer was never opened";
  }
  // A manifest on standard input leaves no input to confirm the next pager with.
  const Outcome piped = pagerctl("write in.sav --simulator=pager.flash --manifest -", kManifest);
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err,
            "pagerctl: --manifest -: standard input holds the manifest, so it cannot confirm the next pagers "
            "(--count 1 writes one row)\n");
  EXPECT_EQ(pagerctl("write in.sav --simulator=pager.flash -q --manifest - --from 3", kManifest).status, 0);
}

}  // namespace
}  // namespace pager
