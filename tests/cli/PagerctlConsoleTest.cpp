// pagerctl with its stderr on a terminal: the progress bar, and Ctrl-C during a series of WRITEs.
// The terminal is a pseudo-terminal the test reads; holding its output stops pagerctl at its first
// line of progress, inside the first WRITE, so a signal lands there whatever the machine's speed.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "PagerctlRun.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "link/sim/PagerFlash.h"
#include "support/TempFolder.h"
#include "support/TestTime.h"

namespace pager::testing {
namespace {

// pagerctl in `folder` with its stderr on a terminal, its stdin a pipe the test types into, at
// the pace of a real programmer, so that the bar is drawn as the pages go and a signal lands amid
// a transfer.
Launch onTerminal(const std::filesystem::path& folder, std::vector<std::string> arguments,
                  ErrorTerminal terminal, std::string environment = {}) {
  Launch launch;
  launch.arguments = std::move(arguments);
  launch.folder = folder;
  launch.typedInput = true;
  launch.errorTerminal = terminal;
  if (!environment.empty()) launch.environment.push_back(std::move(environment));
  launch.pauses = Pauses::real;
  return launch;
}

class PagerctlConsole : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    PagerSettings settings;
    settings.address.address[0] = 1234567;
    settings.function.serialNumber = "0000000099";
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    ASSERT_TRUE(saveImageFile(image, folder() / "in.sav").ok);
  }

  // What the simulated pager holds, read back by pagerctl.
  PagerctlRun readBack() {
    Launch read;
    read.arguments = {"read", "-o", "back.sav", "--simulator=pager.flash", "-q"};
    read.folder = folder();
    return runPagerctl(read);
  }

  PagerSettings settingsOf(const std::string& name) {
    ConfigImage image;
    PagerSettings settings;
    EXPECT_TRUE(loadImageFile(folder() / name, image, settings).ok);
    return settings;
  }
};

// Each piece between two carriage returns or line feeds is what the terminal shows on one line.
std::vector<std::string> shownLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

TEST_F(PagerctlConsole, TheBarFitsTheTerminalAndEndsItsLine) {
  const struct {
    const char* what;
    unsigned short columns;
    std::string environment;
    std::string barEnd;  // what the terminal shows from the bar's last count on
  } cases[] = {
      {"60 columns", 60, "", "] 92 of 92 pages\n"},
      {"a width not told, taken as 80", 0, "", "] 92 of 92 pages\n"},
      {"too narrow for a bar", 12, "", "\r92 of 92 pa\n"},
      {"a link failure midway", 60, "PAGERCTL_SIMULATOR_FAULT=unplug@300",
       " of 92 pages\npagerctl: sending the 'f' command at 0x08D100 failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PagerctlProcess write(onTerminal(folder(), {"write", "in.sav", "--simulator", "--allow-duplicate"},
                                     {c.columns}, c.environment));
    const PagerctlRun run = write.finish();
    EXPECT_NE(run.err.find(c.barEnd), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    const std::size_t width = c.columns == 0 ? 80 : c.columns;
    for (const std::string& line : shownLines(run.err)) {
      if (!line.starts_with("pagerctl: ") && line.find("USB device error") == std::string::npos) {
        EXPECT_LT(line.size(), width) << line;
      }
    }
  }
}

// On a terminal each programmer has its own progress line, redrawn in place: the lines end with
// every page of both pagers, and none is wider than the terminal.
TEST_F(PagerctlConsole, SeveralProgrammersHaveALineEach) {
  std::filesystem::create_directory(folder() / "mem");
  PagerctlProcess write(onTerminal(folder(),
                                   {"write", "in.sav", "--inc-address", "--count", "2", "--all-programmers",
                                    "--simulator=mem", "--simulator-count", "2"},
                                   {60}));
  const PagerctlRun run = write.finish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1-1: Write OK!!!\n"), std::string::npos);
  EXPECT_NE(run.out.find("1-2: Write OK!!!\n"), std::string::npos);
  std::string shown;  // without the cursor movements
  for (std::size_t i = 0; i < run.err.size(); ++i) {
    if (run.err[i] != '\x1b') {
      shown += run.err[i];
      continue;
    }
    while (i < run.err.size() && std::isalpha(static_cast<unsigned char>(run.err[i])) == 0) ++i;
    shown += '\n';
  }
  const std::size_t first = shown.rfind("1-1 pager 1 of 2 [");
  const std::size_t second = shown.rfind("1-2 pager 2 of 2 [");
  ASSERT_NE(first, std::string::npos) << run.err;
  ASSERT_NE(second, std::string::npos) << run.err;
  EXPECT_EQ(shown.substr(shown.find('\n', first) - 16, 16), "] 92 of 92 pages");
  EXPECT_EQ(shown.substr(shown.find('\n', second) - 16, 16), "] 92 of 92 pages");
  for (const std::string& line : shownLines(shown)) EXPECT_LT(line.size(), 60u) << line;
}

// The first interrupt lets the WRITE under way end verified, then stops the series, as an
// interrupt does while the series waits for Enter.
TEST_F(PagerctlConsole, AnInterruptStopsTheSeriesAfterTheRunningWrite) {
  const struct {
    const char* what;
    bool duringTheWrite;  // else while waiting for Enter before pager 2
  } cases[] = {{"during the first WRITE", true}, {"while waiting for Enter", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder() / "pager.flash");
    std::filesystem::remove_all(defaultDataHome(folder()));
    PagerctlProcess write(
        onTerminal(folder(), {"write", "in.sav", "--inc-address", "--count", "3", "--simulator=pager.flash"},
                   {60, c.duringTheWrite}));
    if (c.duringTheWrite) {
      write.type("\n\n");
      write.waitForHeldOutput();
    } else {
      ASSERT_TRUE(write.waitFor("Attach pager 2 of 3 and press Enter (Ctrl-D stops): "));
    }
    write.interrupt(SIGINT);
    const PagerctlRun run = write.finish();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "Write OK!!!\nnext: address=1234568 serial=0000000099\n") << "one pager written";
    EXPECT_TRUE(run.err.ends_with(
        "\npagerctl: pager 2 of 3 (address 1 1234568, serial number 0000000099) not written: interrupted "
        "after pager 1, the last one written\n"
        "pagerctl: to go on: pagerctl write in.sav --inc-address --address 1234568 --serial 0000000099 "
        "--count 2 "
        "--simulator=pager.flash\n"))
        << run.err;
    const PagerctlRun read = readBack();
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(settingsOf("back.sav").address.address[0], 1234567u);
  }
}

// On several programmers at once, the first interrupt lets the whole round end verified; a second
// aborts it, naming every pager of the round.
TEST_F(PagerctlConsole, AnInterruptStopsARoundOfSeveralProgrammers) {
  std::filesystem::create_directory(folder() / "mem");
  const std::vector<std::string> arguments{"write",
                                           "in.sav",
                                           "--inc-address",
                                           "--count",
                                           "4",
                                           "--all-programmers",
                                           "--simulator=mem",
                                           "--simulator-count",
                                           "2"};
  const std::string goOn = "pagerctl: to go on: pagerctl write in.sav --inc-address --address ";
  {
    PagerctlProcess write(onTerminal(folder(), arguments, {60, true}));
    write.waitForHeldOutput();
    write.interrupt(SIGINT);
    const PagerctlRun run = write.finish();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("1-1: Write OK!!!\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1-2: Write OK!!!\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.err.ends_with(
        "pagerctl: pager 3 of 4 (address 1 1234569, serial number 0000000099) not written: interrupted after "
        "pager "
        "2, the last one written\n" +
        goOn +
        "1234569 --serial 0000000099 --count 2 --all-programmers --simulator=mem --simulator-count 2\n"))
        << run.err;
  }
  // The same pagers again, in a workshop whose log has not seen them.
  std::filesystem::remove_all(defaultDataHome(folder()));
  PagerctlProcess write(onTerminal(folder(), arguments, {60, true}));
  write.waitForHeldOutput();
  write.interrupt(SIGINT);
  write.interrupt(SIGINT);
  const PagerctlRun run = write.finish();
  EXPECT_EQ(run.status, 130);
  EXPECT_TRUE(run.err.ends_with(
      "pagerctl: 1-1: pager 1 of 4 (address 1 1234567, serial number 0000000099) is half-written, "
      "interrupted "
      "again: write it again\n"
      "pagerctl: 1-2: pager 2 of 4 (address 1 1234568, serial number 0000000099) is half-written, "
      "interrupted "
      "again: write it again\n" +
      goOn + "1234567 --serial 0000000099 --count 4 --all-programmers --simulator=mem --simulator-count 2\n"))
      << run.err;
}

TEST_F(PagerctlConsole, ASecondInterruptAbortsTheWriteHalfWay) {
  PagerctlProcess write(onTerminal(
      folder(), {"write", "in.sav", "--inc-address", "--count", "3", "--simulator=pager.flash"}, {60, true}));
  write.type("\n\n");
  write.waitForHeldOutput();
  write.interrupt(SIGINT);
  write.interrupt(SIGINT);
  const PagerctlRun run = write.finish();
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.ends_with(
      "\npagerctl: pager 1 of 3 (address 1 1234567, serial number 0000000099) is half-written, interrupted "
      "again: write it again\n"
      "pagerctl: to go on: pagerctl write in.sav --inc-address --address 1234567 --serial 0000000099 --count "
      "3 "
      "--simulator=pager.flash\n"))
      << run.err;
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
  EXPECT_FALSE(flash.toImage().hasMagic()) << "the header page, written last, is not there yet";
}

}  // namespace
}  // namespace pager::testing
