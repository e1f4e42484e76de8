// pagerctl with several programmers attached: probe lists them by port; write uses the one in a
// port, or all of them at once with one counter of identities.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "PagerctlOnline.h"
#include "link/sim/PagerFlash.h"

namespace pager {
namespace {

// Drives pagerctl against a set of simulated programmers and compares its output, its exit status
// and what ends up in each pager's memory. A test builds a command with programmers(), runs it
// through pagerctl(), then reads the memory files in mem/ back through identityOn(), so a write is
// judged by what the pager holds as well as by what was reported. The files in mem/ last from one
// run to the next within a test, and the failure test needs this when it runs the recovery
// commands. Ports count from 1-1 upwards, while device numbers start at 0.
class PagerctlGang : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    std::filesystem::create_directory(folder() / "mem");
    writeImageFile("in.sav", 100, "0000000001");
  }

  // The simulated programmers, their pagers' memory kept in mem/.
  static std::string programmers(int count) {
    // The leading space lets callers append this straight to a command: programmers(3) gives "
    // --simulator=mem --simulator-count 3".
    return " --simulator=mem --simulator-count " + std::to_string(count);
  }

  std::filesystem::path memoryFile(const std::string& port) const {
    return folder() / "mem" / ("pager-" + port + ".flash");
  }

  // Address 1 and serial number of the pager on the programmer in `port`; nothing for a pager that
  // holds no configuration.
  std::string identityOn(const std::string& port) const {
    PagerFlash flash;
    // EXPECT, because an ASSERT returns without a value and so can't be used in a method that
    // returns a string; after a mismatch the method still goes on to decode what it has.
    EXPECT_EQ(flash.useFile(memoryFile(port)), PagerFlash::FileUse::kept);
    const ConfigImage image = flash.toImage();
    // Checked before decoding, so a pager whose WRITE broke off compares equal to "" instead of
    // giving an identity made of leftover bytes.
    if (!image.hasMagic()) return "";
    PagerSettings settings;
    decodeSettings(image, settings);
    return std::to_string(settings.address.address[0]) + " " + settings.function.serialNumber;
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  // getline drops the newline, and a newline at the very end adds no empty entry, so the number of
  // entries is the number of lines printed.
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

TEST_F(PagerctlGang, ProbeListsEveryProgrammerByItsPort) {
  const Outcome run = pagerctl("probe" + programmers(3));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "3 devices\n"
            "device 0 (port 1-1): serial \"vestra-writer\"  <- a programmer\n"
            "device 1 (port 1-2): serial \"vestra-writer\"  <- a programmer\n"
            "device 2 (port 1-3): serial \"vestra-writer\"  <- a programmer\n"
            "the programmer in port 1-1 is device 0 and opens\n"
            "the programmer in port 1-2 is device 1 and opens\n"
            "the programmer in port 1-3 is device 2 and opens\n");
}

TEST_F(PagerctlGang, WritesOnTheProgrammerInTheChosenPortOnly) {
  const Outcome run = pagerctl("write in.sav --programmer 1-2 --json -q" + programmers(3));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"row\":null,\"pager\":1,\"programmer\":\"1-2\",\"address\":100,\"serial\":\"0000000001\","
            "\"outcome\":\"ok\",\"message\":\"Write OK!!!\"}\n");
  EXPECT_EQ(run.err, "Write OK!!!\n") << "with --json the messages go to stderr";
  EXPECT_EQ(identityOn("1-2"), "100 0000000001");
  EXPECT_FALSE(std::filesystem::exists(memoryFile("1-1"))) << "no other programmer was opened";

  // Port 1-4 is one past the three simulated ones. A missing programmer ends with status 3, while
  // the malformed fault setting in the next test ends with 2.
  const Outcome missing = pagerctl("write in.sav --programmer 1-4 -q" + programmers(3));
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err,
            "pagerctl: no programmer in port 1-4 (pagerctl probe lists the programmers and their ports)\n");
}

TEST_F(PagerctlGang, AFaultForAPortNoProgrammerIsInIsRefused) {
  // The last field of the fault is a port, again one past the end. The run is refused before any
  // pager's memory is created, which the missing file for 1-1 shows.
  const Outcome run = pagerctl("write in.sav --all-programmers" + programmers(3), "",
                               "PAGERCTL_SIMULATOR_FAULT=unplug@5@1-4");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "pagerctl: PAGERCTL_SIMULATOR_FAULT: no simulated programmer is in port 1-4 (they are in 1-1 to "
            "1-3)\n");
  EXPECT_FALSE(std::filesystem::exists(memoryFile("1-1")));
}

// Seven pagers on three programmers: rounds of three, three and one, identities handed out in
// port order, Enter between rounds.
TEST_F(PagerctlGang, WritesASeriesOnEveryProgrammerAtOnce) {
  // Port order puts pagers 1, 4 and 7 on 1-1, pagers 2 and 5 on 1-2, and pagers 3 and 6 on 1-3.
  // Three rounds have two pauses between them, hence two newlines on standard input.
  const Outcome run = pagerctl(
      "write in.sav --inc-address --address-step 8 --inc-serial --count 7 --all-programmers" + programmers(3),
      "\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> out = lines(run.out);
  // Programmers in a round work at the same time, so their lines may come in a different order on
  // each run. A multiset ignores the order but still counts repeats, such as the three lines of
  // 1-1.
  const std::multiset<std::string> written(out.begin(), out.end());
  // Each "next:" line gives the first identity not yet used: after 3 pagers 100 + 3 * 8 = 124,
  // after 6 it is 148, after 7 it is 156.
  EXPECT_EQ(written, (std::multiset<std::string>{"1-1: Write OK!!!", "1-1: Write OK!!!", "1-1: Write OK!!!",
                                                 "1-2: Write OK!!!", "1-2: Write OK!!!", "1-3: Write OK!!!",
                                                 "1-3: Write OK!!!", "next: address=124 serial=0000000004",
                                                 "next: address=148 serial=0000000007",
                                                 "next: address=156 serial=0000000008"}));
  // Entries 0 to 2 are the first round's results, so the counter's line has to be entry 3
  // whichever programmer finished first.
  EXPECT_EQ(out[3], "next: address=124 serial=0000000004") << "a round's pagers are all reported first";
  EXPECT_EQ(out.back(), "next: address=156 serial=0000000008");
  EXPECT_NE(
      run.err.find("Attach pagers 4 to 6 of 7 on the programmers in ports 1-1, 1-2 and 1-3 and press Enter "
                   "(Ctrl-D stops): \n"),
      std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Attach pager 7 of 7 on the programmer in port 1-1 and press Enter"),
            std::string::npos);
  EXPECT_NE(run.err.find("pagerctl: WRITE 1-3 pager 6 of 7: 92 of 92 pages\n"), std::string::npos);
  // Memory keeps the last pager written in each port: pager 7 has address 100 + 6 * 8 = 148, pager
  // 5 has 132 and pager 6 has 140.
  EXPECT_EQ(identityOn("1-1"), "148 0000000007");
  EXPECT_EQ(identityOn("1-2"), "132 0000000005");
  EXPECT_EQ(identityOn("1-3"), "140 0000000006");
}

// One programmer fails mid-WRITE: the others finish their pagers, the series ends after that round,
// and the two commands stderr gives write the failed identity again and go on with the rest, so
// that in the end every identity of the series is in exactly one pager.
TEST_F(PagerctlGang, AFailedPagerIsReportedWhileTheOthersFinishAndNoIdentityIsLost) {
  const std::string environment = "PAGERCTL_SIMULATOR_FAULT=unplug@500@1-2";
  // No --address-step here, and the addresses go up by 1. Standard input is empty because the
  // series stops after its first round and never gets to the pause before pager 4.
  const Outcome run =
      pagerctl("write in.sav --inc-address --inc-serial --count 5 --all-programmers --json" + programmers(3),
               "", environment);
  EXPECT_EQ(run.status, 3);
  const std::string json = "{\"row\":null,\"pager\":";
  // Comparing the whole text also fixes the order: the results come in port order, and pagers 4
  // and 5, never started, get no line.
  EXPECT_EQ(run.out,
            json +
                "1,\"programmer\":\"1-1\",\"address\":100,\"serial\":\"0000000001\",\"outcome\":\"ok\","
                "\"message\":\"Write OK!!!\"}\n" +
                json +
                "2,\"programmer\":\"1-2\",\"address\":101,\"serial\":\"0000000002\",\"outcome\":"
                "\"link-error\",\"message\":\"USB device error,Please reinsert the USB decive !!!\"}\n" +
                json +
                "3,\"programmer\":\"1-3\",\"address\":102,\"serial\":\"0000000003\",\"outcome\":\"ok\","
                "\"message\":\"Write OK!!!\"}\n");
  EXPECT_NE(run.err.find("pagerctl: 1-2: receiving the reply to the 'h' command at "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("pagerctl: 1-2: pager 2 of 5 (address 1 101, serial number 0000000002) failed\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(
      run.err.find("pagerctl: pager 4 of 5 (address 1 103, serial number 0000000004) not written: the series "
                   "stopped\n"),
      std::string::npos)
      << run.err;
  const std::string again = commandAfter(run.err, "to write it again: ");
  // The repeat command narrows the series to the one failed identity and to the port it failed in,
  // and keeps the output and simulator options, so it can be run as it stands.
  EXPECT_EQ(
      again,
      "write in.sav --inc-address --inc-serial --address 101 --serial 0000000002 --count 1 --programmer 1-2 "
      "--json --simulator=mem --simulator-count 3");
  const std::string goOn = commandAfter(run.err, "to go on: ");
  // Three of the five identities were handed out, the failed one included, so this starts at 100 +
  // 3 = 103 and covers the remaining 2.
  EXPECT_EQ(
      goOn,
      "write in.sav --inc-address --inc-serial --address 103 --serial 0000000004 --count 2 --all-programmers "
      "--json --simulator=mem --simulator-count 3");
  EXPECT_EQ(identityOn("1-1"), "100 0000000001");
  EXPECT_EQ(identityOn("1-2"), "") << "the header page, with the identity, is written last";
  EXPECT_EQ(identityOn("1-3"), "102 0000000003");

  // The repeat comes first and is checked at once, because the second command writes pager 5 to
  // port 1-2 and replaces the identity 101 there.
  const Outcome rewritten = pagerctl(again + " -q");
  EXPECT_EQ(rewritten.status, 0) << rewritten.err;
  EXPECT_EQ(identityOn("1-2"), "101 0000000002");
  const Outcome rest = pagerctl(goOn + " -q");
  EXPECT_EQ(rest.status, 0) << rest.err;
  std::map<std::string, int> written;  // "address serial" of every pager written, and how often
  for (const std::string& output : {run.out, rewritten.out, rest.out}) {
    for (const std::string& line : lines(output)) {
      // Skips the failed attempt at 101 in the first run; without this the identity would be
      // counted twice.
      if (line.find("\"outcome\":\"ok\"") == std::string::npos) continue;
      // 10 is the length of the key with its quotes and colon; for the serial number it also takes
      // in the opening quote. The address ends at the next comma, the serial number after ten
      // digits, giving for example "101 0000000002".
      const std::size_t address = line.find("\"address\":") + 10;
      const std::size_t serial = line.find("\"serial\":\"") + 10;
      ++written[line.substr(address, line.find(',', address) - address) + " " + line.substr(serial, 10)];
    }
  }
  EXPECT_EQ(written, (std::map<std::string, int>{{"100 0000000001", 1},
                                                 {"101 0000000002", 1},
                                                 {"102 0000000003", 1},
                                                 {"103 0000000004", 1},
                                                 {"104 0000000005", 1}}));
  // Two pagers on three programmers fill only ports 1-1 and 1-2.
  EXPECT_EQ(identityOn("1-1"), "103 0000000004");
  EXPECT_EQ(identityOn("1-2"), "104 0000000005");
}

}  // namespace
}  // namespace pager
