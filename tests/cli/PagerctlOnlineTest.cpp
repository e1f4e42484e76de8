// pagerctl read, write and probe, run as a technician runs them, on the simulated programmer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PagerctlOnline.h"
#include "files/ImageFile.h"
#include "files/ReadDump.h"
#include "image/ImageCodec.h"
#include "link/sim/PagerFlash.h"
#include "support/FileFaults.h"
#include "support/TempFolder.h"
#include "support/TestTime.h"

namespace pager {
namespace {

// A bare --simulator names no memory file, so the simulated programmer needs nothing in the test's
// folder. The whole of stdout is compared, which pins the device count, the port and the closing
// line that says the programmer opens.
TEST_F(PagerctlOnline, ProbeNamesTheProgrammer) {
  const Outcome run = pagerctl("probe --simulator");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "1 device\ndevice 0 (port 1-1): serial \"vestra-writer\"  <- the programmer\nthe programmer in "
            "port 1-1 is "
            "device 0 and "
            "opens\n");
}

// --trace keeps every packet, one line each, and is never one of the verb's own files.
TEST_F(PagerctlOnline, TracesEveryPacketIntoItsOwnFile) {
  writeImageFile("in.sav", 1234567, "0000000001");
  const Outcome run = pagerctl("write in.sav --simulator --trace trace.txt -q");
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream trace(fileText(folder() / "trace.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(line);
  // An assertion rather than an expectation, because lines.front() below may not be called on an
  // empty vector. The count also places faults in other tests: packet 300 falls inside the first
  // WRITE, packet 2000 inside the second.
  ASSERT_EQ(lines.size(), 1708u) << "25 key-set sectors, the message-head sector and the header page";
  // The first packet erases key-set sector 0: 'e' at 0x088000, the rest of the packet zero.
  std::string erase = " 1-1 > 65 80 08 80 00";
  // Five bytes are in the string already, so counting from 5 up to 34 adds 29 zero bytes and makes
  // up a packet of 34 bytes.
  for (int i = 5; i < 34; ++i) erase += " 00";
  // The first ten characters of a trace line stand before the port and are cut off, so their
  // content is not checked here. The comparison starts at the space before 1-1.
  EXPECT_EQ(lines.front().substr(10), erase);
  const std::string image = fileText(folder() / "in.sav");
  // One name clashes with a file the verb reads, the other with a file it is about to write. Both
  // must be refused before the trace file is opened for writing, since opening it would empty the
  // image.
  for (const char* clash :
       {"write in.sav --simulator --trace in.sav", "read -o out.sav --simulator --trace out.sav"}) {
    SCOPED_TRACE(clash);
    const Outcome refused = pagerctl(clash);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--trace "), std::string::npos) << refused.err;
  }
  EXPECT_EQ(fileText(folder() / "in.sav"), image) << "the image is left whole";
  // This run has no -q, so a transfer would leave a progress line on stderr. The exact match below
  // therefore also shows that the missing folder was noticed before any page was sent.
  const Outcome noFolder = pagerctl("write in.sav --simulator --trace absent/trace.txt");
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_EQ(noFolder.err, "pagerctl: --trace absent/trace.txt: No such file or directory\n");
}

TEST_F(PagerctlOnline, WritesAPagerAndReadsItBack) {
  const ConfigImage original = writeImageFile("in.sav", 1234567, "0000000099");
  // One WRITE at the pace of a real programmer, pauses and all.
  const Outcome write = pagerctl("write in.sav --simulator=pager.flash", "", "", Pauses::real);
  // Without --inc-address and --inc-serial the identity does not advance, so the next line on
  // stdout repeats the address and serial number just written.
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out, "Write OK!!!\nnext: address=1234567 serial=0000000099\n");
  EXPECT_NE(write.err.find("92 of 92 pages"), std::string::npos);
  ConfigImage after;
  ASSERT_TRUE(readImageFile(folder() / "in.sav", after).ok);
  EXPECT_EQ(after, original) << "the image file is never modified";

  // The option stands before the verb here and after it in the WRITE above: both places are
  // accepted. The two runs are separate processes, so pager.flash alone carries the pager's memory
  // from one to the other.
  const Outcome read = pagerctl("--simulator=pager.flash read -o out.sav");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "Read OK!!!\n");
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
  ConfigImage out;
  ASSERT_TRUE(readImageFile(folder() / "out.sav", out).ok);
  // The image read is compared with the pager's memory and not with in.sav, because a WRITE
  // encodes the settings anew and its stamp may differ. What must survive from in.sav is the
  // settings, checked by address 1 on the next line.
  EXPECT_EQ(out, flash.toImage());
  EXPECT_EQ(settingsOf("out.sav").address.address[0], 1234567u);
  EXPECT_FALSE(std::filesystem::exists(folder() / "ReadData.TXT")) << "the dump is written only when asked";
}

TEST_F(PagerctlOnline, ReadWritesTheImageAndTheDumpWhereAsked) {
  const ConfigImage pager = writeImageFile("pager.sav", 1234567, "0000000099");
  // The image as a string of raw bytes, to compare with stdout and with file contents. Zero bytes
  // in it are kept, because the string is built from a range and not from a C string.
  const std::string image(pager.bytes.begin(), pager.bytes.end());
  const std::string dump = readDumpText(pager);
  const struct {
    std::string arguments;
    std::string out;      // what stdout holds
    std::string err;      // what stderr holds
    std::string written;  // the file the READ wrote besides, with `dump` in it; empty: none
  } cases[] = {
      {"read -o out.sav --dump dump.txt", "Read OK!!!\n", "", "dump.txt"},
      {"read -o - ", image, "Read OK!!!\n", ""},
      {"read -o out.sav --dump -", dump, "Read OK!!!\n", ""},
  };
  // When a - sends the image or the dump to stdout, "Read OK!!!" moves to stderr, so that stdout
  // holds the data and nothing else and can be piped. With both targets in files the message stays
  // on stdout. The -q keeps progress lines away, which is what lets stderr be compared whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome read = pagerctl(c.arguments + " --simulator=pager.sav -q");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, c.out);
    EXPECT_EQ(read.err, c.err);
    // An empty name would make the path the test's folder itself, so a case without a dump file
    // skips this check.
    if (!c.written.empty()) {
      EXPECT_EQ(fileText(folder() / c.written), dump);
    }
  }
  // The first and the third case both write out.sav, so this sees the file as the last case left
  // it. The bytes equal the image exactly because no WRITE came between pager.sav and the READ.
  EXPECT_EQ(fileText(folder() / "out.sav"), image);
  EXPECT_FALSE(std::filesystem::exists(folder() / "ReadData.TXT"));
}

TEST_F(PagerctlOnline, WritesTheImageFromStandardInput) {
  writeImageFile("in.sav", 1234567, "0000000099");
  // The image takes up all of standard input, which works here because a single pager is written
  // and the first pager of a run waits for no confirmation.
  const Outcome write = pagerctl("write - --simulator=pager.flash -q", fileText(folder() / "in.sav"));
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out, "Write OK!!!\nnext: address=1234567 serial=0000000099\n");
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
  PagerSettings written;
  decodeSettings(flash.toImage(), written);
  EXPECT_EQ(written.address.address[0], 1234567u);
}

// A READ whose files cannot be written fails without "Read OK!!!": a file that cannot be made
// before the transfer even starts, one that fails when written after it.
TEST_F(PagerctlOnline, ReadSucceedsOnlyOnceItsFilesAreInPlace) {
  writeImageFile("pager.sav", 1234567, "0000000099");
  const struct {
    std::string arguments;
    // On Linux /dev/full can be opened but every write to it fails for lack of space. It thus
    // passes the check made before the transfer and fails after it, while a path in a missing
    // folder fails at once.
    bool transferred;  // the READ ran to its end before the failure
    std::string failure;
  } cases[] = {
      {"read -o missing/out.sav", false,
       "pagerctl: Cannot write \"missing/out.sav\": No such file or directory\n"},
      {"read -o out.sav --dump missing/dump.txt", false,
       "pagerctl: Cannot write \"missing/dump.txt\": No such file or directory\n"},
      {"read -o /dev/full", true, "pagerctl: Cannot write \"/dev/full\": No space left on device\n"},
      {"read -o out.sav --dump /dev/full", true,
       "pagerctl: Cannot write \"/dev/full\": No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome read = pagerctl(c.arguments + " --simulator=pager.sav");
    EXPECT_EQ(read.status, 2);
    // Stdout stays empty even in the last case, where only the dump fails: "Read OK!!!" has to
    // wait for every file that was asked for.
    EXPECT_EQ(read.out, "");
    // The comparison with the flag works both ways: a READ that ran must end with its full
    // progress line and then the failure, and one that did not run must not. This needs the
    // progress on stderr, so the runs have no -q.
    EXPECT_EQ(read.err.ends_with("92 of 92 pages\n" + c.failure), c.transferred) << read.err;
    if (!c.transferred) {
      EXPECT_EQ(read.err, c.failure) << "the READ did not start";
    }
  }
}

// Off a terminal the progress is one line per transfer, once it has ended; -q and --quiet leave it out.
TEST_F(PagerctlOnline, ProgressOffATerminalIsOneLinePerTransfer) {
  writeImageFile("in.sav", 1234567, "0000000099");
  // The order of the cases matters, because they share pager.flash and the log. The first WRITE
  // puts the serial number into the log; the third case then spends 9 of its 300 packets on
  // reading the number back, and the fourth needs --allow-duplicate to write the same identity
  // again.
  const struct {
    std::string arguments;
    std::string environment;
    int status;
    std::string progress;  // the lines of stderr that tell pages
  } cases[] = {
      {"write in.sav --count 2", "", 0,
       "pagerctl: WRITE pager 1 of 2: 92 of 92 pages\npagerctl: WRITE pager 2 of 2: 92 of 92 pages\n"},
      {"read -o out.sav", "", 0, "pagerctl: READ: 92 of 92 pages\n"},
      // The log holds the pager written above: its serial number is read back first, in 9 packets.
      {"write in.sav", "PAGERCTL_SIMULATOR_FAULT=unplug@300", 3, "pagerctl: WRITE: 15 of 92 pages\n"},
      {"write in.sav --count 2 -q --allow-duplicate", "", 0, ""},  // the pagers of the first case again
      {"--quiet read -o out.sav", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The one newline confirms the second pager of the cases with --count 2. Runs of a single
    // pager and READs have no use for it.
    const Outcome run = pagerctl(c.arguments + " --simulator=pager.flash", "\n", c.environment);
    EXPECT_EQ(run.status, c.status) << run.err;
    // A carriage return would mean that the progress line is redrawn in place, which suits a
    // terminal but garbles a log file.
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    std::istringstream lines(run.err);
    std::string progress;
    for (std::string line; std::getline(lines, line);) {
      // Text before "pagerctl: " on the same line is dropped, so that only the progress itself is
      // compared. If a line ends in " pages" without that prefix, find gives npos and substr
      // throws, which fails the test.
      if (line.ends_with(" pages")) progress += line.substr(line.find("pagerctl: ")) + '\n';
    }
    EXPECT_EQ(progress, c.progress);
  }
}

TEST_F(PagerctlOnline, ProgramsASeriesAdvancingAddressAndSerialNumber) {
  writeImageFile("in.sav", 1234567, "0000000099");
  // The two newlines confirm pagers 2 and 3; the first pager is written without asking. No
  // pager.sav exists yet, so the name becomes an ordinary memory file in spite of its extension,
  // and the last pager can be read from it afterwards.
  const Outcome run =
      pagerctl("write in.sav --inc-address --inc-serial --count 3 --simulator=pager.sav -q", "\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // The next identity is told after the last pager too, ready for another series. Advancing keeps
  // the ten digits: 0000000099 is followed by 0000000100.
  EXPECT_EQ(run.out,
            "Write OK!!!\nnext: address=1234568 serial=0000000100\n"
            "Write OK!!!\nnext: address=1234569 serial=0000000101\n"
            "Write OK!!!\nnext: address=1234570 serial=0000000102\n");
  EXPECT_NE(run.err.find("Attach pager 3 of 3"), std::string::npos);
  EXPECT_EQ(run.err.find("pages"), std::string::npos) << "-q silences the progress";
  // The last pager got the values advanced twice; the file stays as it was.
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(folder() / "pager.sav"), PagerFlash::FileUse::kept);
  PagerSettings last;
  decodeSettings(flash.toImage(), last);
  // Address 1 starts at 1234567 and the third pager is two steps on, at 1234569. The 1234570 told
  // on stdout was offered but not written.
  EXPECT_EQ(last.address.address[0], 1234569u);
  EXPECT_EQ(last.function.serialNumber, "0000000101");
  EXPECT_EQ(settingsOf("in.sav").address.address[0], 1234567u);
}

TEST_F(PagerctlOnline, ASavImageAsTheSimulatorFileStartsThePagerAndIsNeverWritten) {
  const ConfigImage original = writeImageFile("pager.sav", 1234567, "0000000099");
  const Outcome read = pagerctl("read -o out.sav --simulator=pager.sav -q");
  EXPECT_EQ(read.status, 0) << read.err;
  ConfigImage out;
  ASSERT_TRUE(readImageFile(folder() / "out.sav", out).ok);
  EXPECT_EQ(out, original);

  writeImageFile("in.sav", 7654321, "0000000001");
  // The WRITE ends well although pager.sav keeps none of it: an image only supplies the memory the
  // simulated pager starts with. A memory that must outlast the run needs a memory file.
  const Outcome write = pagerctl("write in.sav --simulator=pager.sav -q");
  EXPECT_EQ(write.status, 0) << write.err;
  ConfigImage after;
  ASSERT_TRUE(readImageFile(folder() / "pager.sav", after).ok);
  EXPECT_EQ(after, original);
}

TEST_F(PagerctlOnline, ForceWritesAnImageWithoutTheMagic) {
  ConfigImage foreign = writeImageFile("foreign.sav", 2097151, "0000000042");
  // The magic is the first four bytes of an image. Zeroing just these leaves all settings valid,
  // so that --force has only the magic to pass over.
  std::fill_n(foreign.bytes.begin(), 4, std::uint8_t{0});
  ASSERT_TRUE(saveImageFile(foreign, folder() / "foreign.sav").ok);
  const Outcome run = pagerctl("write foreign.sav --force --simulator=pager.flash -q");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Write OK!!!\nnext: address=2097151 serial=0000000042\n");
  PagerFlash flash;
  ASSERT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
  EXPECT_TRUE(flash.toImage().hasMagic())
      << "the settings of the image are written as every WRITE writes them";
}

// --force passes over the magic, not over settings no pager may hold, such as an erased pager's.
TEST_F(PagerctlOnline, ForceWritesNoErasedImage) {
  ConfigImage erased;
  // Erased flash reads as 0xFF in every byte, so this is the image of a pager that holds nothing.
  erased.bytes.fill(0xFF);
  ASSERT_TRUE(saveImageFile(erased, folder() / "erased.sav").ok);
  const Outcome run = pagerctl("write erased.sav --force --simulator=pager.flash -q");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // Every setting that is refused gets a line of its own, not just the first. Bytes that are no
  // text are shown in hex, two digits a byte: the serial number's ten bytes give twenty F's, the
  // password's four bytes give eight.
  EXPECT_EQ(
      run.err,
      "pagerctl: erased.sav: function.frequency: expected a frequency ddd.dddd from 021.4000 to 999.9999 "
      "(MHz), found {\"hex\": \"FFFFFFFFFFFFFFFF\"}\n"
      "pagerctl: erased.sav: function.serialNumber: expected up to ten digits, found {\"hex\": "
      "\"FFFFFFFFFFFFFFFFFFFF\"}\n"
      "pagerctl: erased.sav: function.handwritePassword: expected four digits, found {\"hex\": "
      "\"FFFFFFFF\"}\n");
  // The settings are checked before the simulated programmer is opened, so not even an empty
  // memory file is left behind.
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
}

TEST_F(PagerctlOnline, StopsASeriesWhenTheInputEnds) {
  writeImageFile("in.sav", 1234567, "1");
  // Standard input is empty. The first pager needs no confirmation and is written, then the wait
  // for the second meets the end of input. The run ends with status 2 although stdout reports one
  // pager as written.
  const Outcome run = pagerctl("write in.sav --count 2 --simulator -q");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Write OK!!!\nnext: address=1234567 serial=1\n");
  // The image's own serial number needs no --serial.
  EXPECT_TRUE(
      run.err.ends_with("\npagerctl: pager 2 of 2 (address 1 1234567, serial number 1) not written: no more "
                        "input\npagerctl: to go on: pagerctl write in.sav --address 1234567 --count 1 "
                        "--simulator -q\n"))
      << run.err;
}

// A series that ends early names the pager it ended at, with the identity that pager was to get,
// and the command that programs it and the rest. A pager it stops before is not touched.
struct SeriesEnd {
  // Becomes the last part of the test's name, so it must be unique among the cases and made of
  // letters and digits only.
  const char* name;
  std::string image;      // its address 1 is 1234567, its serial number 0000000099
  // Split as a shell would split it, so a file name with a space stands in single quotes. The
  // command to go on must quote it again, or it could not be pasted into a shell.
  std::string arguments;  // after "write"
  // One NAME=VALUE, or empty for a run without a fault. The packets are counted over the whole
  // run: a WRITE takes 1708, so a fault at packet 2000 spares the first pager and strikes the
  // second.
  std::string environment;
  int status;
  std::string out;
  // Only the end is compared, since the prompts for earlier pagers come before it.
  std::string errEnd;  // how stderr ends
  // What the pager holds at the end: the header page, with the identity, is written last.
  std::uint32_t pagerAddress;
  // A WRITE that fails midway therefore leaves the identity of the pager before. In LinkFailure
  // pager 2 was to get serial number 0000000100, but the memory still holds 0000000099.
  std::string pagerSerial;
};

// GoogleTest finds this function by the type's namespace, so it must stay beside SeriesEnd.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SeriesEnd& c, std::ostream* out) { *out << c.name; }

// The count to go on with includes the pager that failed or was not written: a failure at pager 2
// of 3 gives --count 2. Stepping by 8 from 2097140 gives 2097148 and then 2097156, above the limit
// of 2097151, so the command has the word ADDRESS for the user to replace, while a serial number
// that is still valid stays a number. Once the next identity is out of range, no next line follows
// "Write OK!!!".
std::vector<SeriesEnd> seriesEnds() {
  // In the command that follows, the old --address, --serial and --count are taken out and the new
  // ones put after the verb's other options, which keep their order. The simulator option and -q
  // come last because the test adds them last.
  const std::string goOn = "pagerctl: to go on: pagerctl write ";
  return {
      {"AfterTheLastAddress", "in.sav", "in.sav --inc-address --inc-serial --address 2097150 --count 3", "",
       2, "Write OK!!!\nnext: address=2097151 serial=0000000100\nWrite OK!!!\n",
       "Attach pager 2 of 3 and press Enter (Ctrl-D stops): \npagerctl: the series has run out: no pager "
       "takes an address 1 above 2097151\npagerctl: pager 3 of 3 (address 1 2097152, "
       "serial "
       "number 0000000101) not written: no pager takes an address 1 above 2097151\n" +
           goOn +
           "in.sav --inc-address --inc-serial --address ADDRESS --serial 0000000101 --count 1 "
           "--simulator=pager.flash -q\n",
       2097151, "0000000100"},
      {"AfterTheLastSerialNumber", "in.sav", "in.sav --inc-serial --serial 9999999998 --count 3", "", 2,
       "Write OK!!!\nnext: address=1234567 serial=9999999999\nWrite OK!!!\n",
       "Attach pager 2 of 3 and press Enter (Ctrl-D stops): \npagerctl: the series has run out: no pager "
       "takes a serial number of more than ten digits\npagerctl: pager 3 of 3 (address 1 1234567, "
       "serial "
       "number 10000000000) not written: no pager takes a serial number of more than ten digits\n" +
           goOn +
           "in.sav --inc-serial --address 1234567 --serial SERIAL --count 1 --simulator=pager.flash -q\n",
       1234567, "9999999999"},
      {"AfterBothLastOnes", "pager one.sav",
       "'pager one.sav' --inc-address --inc-serial --address 2097151 --serial 9999999999 --count 2 --force",
       "", 2, "Write OK!!!\n",
       "pagerctl: the series has run out: no pager takes an address 1 above 2097151 or a serial number of "
       "more than ten digits\npagerctl: pager 2 of 2 (address 1 2097152, serial number 10000000000) not "
       "written: no pager takes an address 1 above 2097151 or a serial number of more than ten digits\n" +
           goOn +
           "'pager one.sav' --inc-address --inc-serial --force --address ADDRESS --serial SERIAL --count 1 "
           "--simulator=pager.flash -q\n",
       2097151, "9999999999"},
      // A series whose last pager takes the last identity ends well, with no next one to offer.
      {"EndsAtTheLastAddress", "in.sav", "in.sav --inc-address --address 2097150 --count 2", "", 0,
       "Write OK!!!\nnext: address=2097151 serial=0000000099\nWrite OK!!!\n",
       "Attach pager 2 of 2 and press Enter (Ctrl-D stops): \npagerctl: the series has run out: no pager "
       "takes an address 1 above 2097151\n",
       2097151, "0000000099"},
      {"EndsAtTheLastSerialNumber", "in.sav", "in.sav --inc-address --inc-serial --serial 9999999999", "", 0,
       "Write OK!!!\n",
       "pagerctl: the series has run out: no pager takes a serial number of more than ten digits\n", 1234567,
       "9999999999"},
      {"EndOfInput", "in.sav", "in.sav --inc-address --count 4", "", 2,
       "Write OK!!!\nnext: address=1234568 serial=0000000099\nWrite OK!!!\nnext: address=1234569 "
       "serial=0000000099\nWrite OK!!!\nnext: address=1234570 serial=0000000099\n",
       "Attach pager 4 of 4 and press Enter (Ctrl-D stops): \npagerctl: pager 4 of 4 (address 1 1234570, "
       "serial number 0000000099) not written: no more input\n" +
           goOn +
           "in.sav --inc-address --address 1234570 --serial 0000000099 --count 1 --simulator=pager.flash "
           "-q\n",
       1234569, "0000000099"},
      {"FromTheGivenIdentity", "in.sav",
       "in.sav --inc-address --inc-serial --address 42 --serial 0000000007 --count 2", "", 0,
       "Write OK!!!\nnext: address=43 serial=0000000008\nWrite OK!!!\nnext: address=44 serial=0000000009\n",
       "Attach pager 2 of 2 and press Enter (Ctrl-D stops): \n", 43, "0000000008"},
      // Paging systems that number pagers base + 8 x ID step address 1 by 8.
      {"StepsAddressOneByEight", "in.sav", "in.sav --inc-address --address-step 8 --address 100 --count 3",
       "", 0,
       "Write OK!!!\nnext: address=108 serial=0000000099\nWrite OK!!!\nnext: address=116 "
       "serial=0000000099\nWrite OK!!!\nnext: address=124 serial=0000000099\n",
       "Attach pager 3 of 3 and press Enter (Ctrl-D stops): \n", 116, "0000000099"},
      {"StepsPastTheLastAddress", "in.sav",
       "in.sav --inc-address --address-step 8 --address 2097140 --count 3", "", 2,
       "Write OK!!!\nnext: address=2097148 serial=0000000099\nWrite OK!!!\n",
       "Attach pager 2 of 3 and press Enter (Ctrl-D stops): \npagerctl: the series has run out: no pager "
       "takes an address 1 above 2097151\npagerctl: pager 3 of 3 (address 1 2097156, serial number "
       "0000000099) not written: no pager takes an address 1 above 2097151\n" +
           goOn +
           "in.sav --inc-address --address-step 8 --address ADDRESS --serial 0000000099 --count 1 "
           "--simulator=pager.flash -q\n",
       2097148, "0000000099"},
      {"NumbersWithLeadingZerosAreDecimal", "in.sav", "in.sav --inc-address --address 010 --count 02", "", 0,
       "Write OK!!!\nnext: address=11 serial=0000000099\nWrite OK!!!\nnext: address=12 serial=0000000099\n",
       "Attach pager 2 of 2 and press Enter (Ctrl-D stops): \n", 11, "0000000099"},
      {"FailedVerification", "in.sav", "in.sav --inc-address --inc-serial --count 3",
       "PAGERCTL_SIMULATOR_FAULT=wrong-byte@2000", 1,
       "Write OK!!!\nnext: address=1234568 serial=0000000100\n",
       "Write Error!!!\npagerctl: pager 2 of 3 (address 1 1234568, serial number 0000000100) failed\n" +
           goOn +
           "in.sav --inc-address --inc-serial --address 1234568 --serial 0000000100 --count 2 "
           "--simulator=pager.flash -q\n",
       1234567, "0000000099"},
      {"LinkFailure", "in.sav", "in.sav --inc-serial --count 3", "PAGERCTL_SIMULATOR_FAULT=unplug@2000", 3,
       "Write OK!!!\nnext: address=1234567 serial=0000000100\n",
       "USB device error,Please reinsert the USB decive !!!\npagerctl: pager 2 of 3 (address 1 1234567, "
       "serial number "
       "0000000100) failed\n" +
           goOn +
           "in.sav --inc-serial --address 1234567 --serial 0000000100 --count 2 --simulator=pager.flash -q\n",
       1234567, "0000000099"},
  };
}

// The fixture gives every case a folder of its own, so each series starts without a memory file or
// a log from another case. The leading :: takes the outermost testing namespace, GoogleTest's,
// whatever namespace pager may hold under that name.
class PagerctlSeriesEnd : public PagerctlOnline, public ::testing::WithParamInterface<SeriesEnd> {};

TEST_P(PagerctlSeriesEnd, SaysWhereItEndedAndHowToGoOn) {
  const SeriesEnd& c = GetParam();
  writeImageFile(c.image, 1234567, "0000000099");
  // Two newlines confirm pagers 2 and 3, enough for a series of three. EndOfInput asks for four
  // pagers and so runs dry at the last one; shorter series leave the rest unread.
  const Outcome run = pagerctl("write " + c.arguments + " --simulator=pager.flash -q", "\n\n", c.environment);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_TRUE(run.err.ends_with(c.errEnd)) << run.err;
  PagerFlash flash;
  // The memory is looked at after failures too, since the fixture has to show which identity the
  // pager was left with and not only what the messages claim.
  ASSERT_EQ(flash.useFile(folder() / "pager.flash"), PagerFlash::FileUse::kept);
  PagerSettings pager;
  decodeSettings(flash.toImage(), pager);
  EXPECT_EQ(pager.address.address[0], c.pagerAddress);
  EXPECT_EQ(pager.function.serialNumber, c.pagerSerial);
}

// The lambda names each test after its case, as in
// Series/PagerctlSeriesEnd.SaysWhereItEndedAndHowToGoOn/LinkFailure. By default the cases would be
// numbered, and adding one in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Series, PagerctlSeriesEnd, ::testing::ValuesIn(seriesEnds()),
                         [](const auto& info) { return std::string(info.param.name); });

// A word after a bare --simulator that names an existing file was meant as the flash file.
TEST_F(PagerctlOnline, AFlashFileAfterASpaceIsRefused) {
  { std::ofstream(folder() / "flash") << "memory"; }
  const Outcome run = pagerctl("--simulator flash read -o out.sav");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "pagerctl: --simulator flash: give the flash file as --simulator=flash (see pagerctl --help)\n");
  // The refusal comes before the READ: no image is written, and the file called flash keeps its
  // text, although it would not do as a memory file anyway.
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
  EXPECT_EQ(fileText(folder() / "flash"), "memory");
}

// A memory file the simulated pager cannot use is refused before any verb has done anything, so
// that no WRITE ends well into a memory nobody keeps; checkMemoryFile has every reason.
TEST_F(PagerctlOnline, ASimulatorFileThatCannotBeUsedIsRefusedAtStart) {
  writeImageFile("in.sav", 1234567, "1");
  { std::ofstream(folder() / "notes.txt") << "not a pager"; }
  // The verbs differ on purpose. The show verb only looks at an image file, yet it is refused as
  // well, which shows that the option is checked for itself and not when a programmer is first
  // needed. The 11 bytes reported for notes.txt are the length of "not a pager".
  const struct {
    std::string verb;
    std::string file;
    std::string reason;
  } cases[] = {
      {"write in.sav", "missing/pager.flash", "the folder missing does not exist"},
      {"write in.sav --count 2", ".", "it is a folder"},
      {"read -o out.sav", "notes.txt/pager.flash", "notes.txt is a file, not a folder"},
      {"probe", "notes.txt",
       "it holds 11 bytes: neither a memory file (135168 bytes) nor a .sav image (23552 bytes)"},
      {"show in.sav", "missing/pager.flash", "the folder missing does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb + " " + c.file);
    const Outcome run = pagerctl(c.verb + " --simulator=" + c.file, "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pagerctl: --simulator=" + c.file + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
  }
  EXPECT_EQ(fileText(folder() / "notes.txt"), "not a pager");
  // A missing folder is reported and not created, so a mistyped path leaves no trace.
  EXPECT_FALSE(std::filesystem::exists(folder() / "missing"));
}

// A memory file the disk has no room for would end pagerctl (SIGBUS) amid a WRITE: it is refused
// at the start as any other file that cannot be used.
TEST_F(PagerctlOnline, AMemoryFileOnAFullDiskIsRefusedAtStart) {
  const testing::FullMemoryDisk full(PagerFlash::kFlashSize);
  // Where such a disk cannot be set up, the test is skipped with the reason, because that says
  // nothing about pagerctl.
  if (!full.disk()) GTEST_SKIP() << full.disk().whyNot();
  // Without a disk that is really full the runs below could succeed, and the test would fail for
  // the wrong reason.
  ASSERT_TRUE(full.filled());
  writeImageFile("in.sav", 1234567, "1");
  for (const testing::MemoryFileFault& fault : full.faults()) {
    SCOPED_TRACE(fault.name);
    const Outcome run = pagerctl("write in.sav --simulator=" + fault.file.string());
    // Status 2 shows an orderly refusal; a process ended by a signal would not return it.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pagerctl: --simulator=" + fault.file.string() + ": " + fault.reason + "\n");
    EXPECT_EQ(run.out, "");
  }
  // The refused runs leave nothing new on the disk: no memory file that was begun and could not be
  // given all its blocks.
  EXPECT_EQ(full.disk().entries(), std::vector<std::string>{"holed.bin"});
}

// A memory file made while its disk had room keeps all its blocks: a WRITE after the disk has
// filled goes into it whole, and a READ gives it back.
TEST_F(PagerctlOnline, AMemoryFileTakesAWholeWriteAfterItsDiskHasFilled) {
  // The 262144 bytes of this disk have room for one memory file of 135168 bytes, but not for two.
  const testing::ScratchMount disk(256 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  writeImageFile("in.sav", 1234567, "0000000099");
  const std::string file = (disk.folder() / "pager.flash").string();
  {
    // The inner scope closes the memory file before the disk is filled and before pagerctl opens
    // it. Order matters: made after the filling, the file would find no room.
    PagerFlash flash;
    ASSERT_EQ(flash.useFile(file), PagerFlash::FileUse::kept);
  }
  ASSERT_TRUE(disk.fill());

  const Outcome write = pagerctl("write in.sav -q --simulator=" + file);
  EXPECT_EQ(write.status, 0) << write.err;
  const Outcome read = pagerctl("read -o out.sav -q --simulator=" + file);
  EXPECT_EQ(read.status, 0) << read.err;
  // The stamp is left out because a WRITE may set its own; everything else must have come back.
  // The images lie in the test's folder and not on the full disk, so only the memory file is put
  // to the test.
  EXPECT_EQ(pagerctl("diff --ignore-stamp in.sav out.sav").status, 0);
}

TEST_F(PagerctlOnline, ExitStatusesOfFailures) {
  writeImageFile("in.sav", 1234567, "1");
  // Status 1 stands for a pager whose content is not right, blank or failing its verification.
  // Status 2 is for arguments and files that cannot be used, and 3 for a link that breaks. In the
  // short reply, 17 of 34 bytes are half a packet.
  const struct {
    const char* what;
    std::string arguments;
    std::string environment;
    int status;
    std::string err;  // a line stderr must hold
  } cases[] = {
      {"a blank pager", "read -o out.sav --simulator -q", "", 1,
       "Read Error!!!\npagerctl: the pager holds no configuration: its image does not begin with \"SUN9\" (a "
       "blank or erased pager)\n"},
      {"a failed verification", "write in.sav --inc-address --inc-serial --count 2 --simulator -q",
       "PAGERCTL_SIMULATOR_FAULT=wrong-byte@1456", 1, "Write Error!!!\n"},
      {"a packet failure", "write in.sav --simulator -q", "PAGERCTL_SIMULATOR_FAULT=unplug@300", 3,
       "pagerctl: sending the 'f' command at 0x08D100 failed: the simulated programmer was unplugged\n"
       "USB device error,Please reinsert the USB decive !!!\n"},
      {"a short reply", "read -o out.sav --simulator -q", "PAGERCTL_SIMULATOR_FAULT=short-reply@30", 3,
       "receiving the reply to the 'h' command at 0x081200 failed: 17 of 34 bytes arrived\n"},
      {"a missing image", "write missing.sav --simulator", "", 2, "missing.sav"},
      {"a count of zero", "write in.sav --count 0 --simulator", "", 2, "--count"},
      {"a malformed fault", "read -o out.sav --simulator", "PAGERCTL_SIMULATOR_FAULT=melt", 2, "KIND@PACKET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The newline would confirm a second pager if the series got that far. Without it the check
    // for "Attach pager 2" would prove less, as the end of input could have stopped the series
    // instead.
    const Outcome run = pagerctl(c.arguments, "\n", c.environment);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "no \"OK\" and no next identity";
    EXPECT_EQ(run.err.find("Attach pager 2"), std::string::npos) << "a series stops at its first failure";
    // A READ that fails leaves no image behind, not even a partial one that could be taken for a
    // pager's settings.
    EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
  }
}

}  // namespace
}  // namespace pager
