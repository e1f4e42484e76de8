// The transfer tests, run once per backend (see TransferRig.h).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

#include "TransferRig.h"
#include "files/ReadDump.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "link/ReadPager.h"
#include "link/TransferRunner.h"
#include "link/WritePager.h"

namespace pager::test {

// Gives each test its own folder and a rig with one programmer attached. A failed mkdtemp ends the
// set-up before attach, so the test has no link to use.
void TransferTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterized tests contain slashes, such as
  // "My/TransferTest.TellsWhyTheOpenFailed/My". Left in, they would be read as directories that do
  // not exist and mkdtemp would fail.
  std::replace(name.begin(), name.end(), '/', '_');
  // Other builds on the machine run these same tests at the same time, in the same temporary
  // directory: a folder named after the test alone would be theirs too, and their READ's
  // ReadData.TXT would turn up in this one's folder (or this one's vanish with their clean-up).
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / (name + "-XXXXXX")).string();
  // mkdtemp writes the letters it chose over the six X's, so from here on pattern holds the
  // folder's real name. That is why the string must be writable.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
  folder = pattern;
  attach({programmerDevice()});
}

// The link goes while the library it refers to still exists; library and rig follow when the
// fixture's members are destroyed.
void TransferTest::TearDown() {
  link.reset();
  std::filesystem::remove_all(folder);
}

// Tears down from the top, since the link refers to the library and the library wraps the rig's,
// then builds up again from the bottom. The wire record and the packet numbers start again from 0,
// and the observer is cleared. Image, settings and pauses are kept, so a test that loops over
// cases must set those it depends on itself.
void TransferTest::attach(std::vector<SimulatedDevice> devices) {
  link.reset();
  library.reset();
  rig.reset();
  rig = GetParam().make(std::move(devices));
  library = std::make_unique<RecordingLibrary>(rig->library());
  link = std::make_unique<ProgrammerLink>(*library, observer);
  observer.clear();
}

// Runs the whole READ on the calling thread. The job refers to the fixture's members, so
// afterwards image and settings show what the READ left in them.
TransferResult TransferTest::read() {
  TransferJob j = job();
  return readPager(j);
}

TransferResult TransferTest::write() {
  TransferJob j = job();
  return writePager(j);
}

// Values differ from head to head and from row to row, so that a page put in the wrong place shows
// up in a comparison.
PagerSettings sampleSettings() {
  PagerSettings s;
  s.function.language = 2;
  s.function.frequency = "152.8250";
  s.function.serialNumber = "0000000042";
  s.function.logoText = "HELLO";
  s.address.address = {1234567, 654321, 0, 0, 0, 0, 0, 0};
  s.address.status = {1, 1, 0, 0, 0, 0, 0, 0};
  for (int h = 0; h < kHeadCount; ++h) {
    s.messageHeads.enable[h] = 1;
    // "HEAD 0" and the like overwrite the first characters of the text; what follows them stays as
    // the default settings have it. The copy checks no bounds, so the text must stay shorter than
    // a head.
    const std::string text = "HEAD " + std::to_string(h);
    std::copy(text.begin(), text.end(), s.messageHeads.headText[h].begin());
  }
  for (int t = 0; t < kKeySetCount; ++t) {
    for (int r = 0; r < kKeySetRows; ++r) {
      KeySetRow& row = s.keySets.tables[t].rows[r];
      // Each table starts 40 above the one before: table 1, row 2 gets 1000 + 40 + 2 = 1042. IDs
      // stay distinct as long as a table has no more than 40 rows.
      row.id = std::to_string(1000 + t * 40 + r);
      row.tableName = "T" + std::to_string(t) + "R" + std::to_string(r);
      row.keyEnable = {1, 0, static_cast<std::uint8_t>(r % 2), 1};
    }
  }
  return s;
}

// Takes the settings by value, so the caller's stay as they are whatever the encoding does with
// them. The time is the fixed one that job() uses too, which keeps the image the same from run to
// run.
ConfigImage encoded(PagerSettings settings) {
  ConfigImage image;
  encodeImage(settings, image, kTestLocalTime);
  return image;
}

namespace {

// Keeps the commands and drops chunks and replies. Byte 1 tells a command from a chunk only in
// packets that were sent; in a reply it may hold anything, so the direction is checked as well.
std::vector<std::string> sentCommands(const std::vector<WirePacket>& wire) {
  std::vector<std::string> commands;
  for (const WirePacket& p : wire) {
    if (p.sent && p.packet[1] == kCommandMarker) commands.push_back(describe(p));
  }
  return commands;
}

// Six digits, zero-padded and in upper case, as describe() prints them: 0x81300 gives "081300".
// The buffer has room for seven digits and the terminator.
std::string hexAddress(std::uint32_t address) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", address);
  return text;
}

// The 18 packets of one programmed page as wire text: the command, eight chunks, the 'h' that
// reads the page back and its eight replies. The letter is 'f' for an ordinary page and 'w' for
// the header page.
std::vector<std::string> pageOnWire(char letter, std::uint32_t address) {
  std::vector<std::string> text{std::string(1, letter) + " " + hexAddress(address)};
  for (int n = 0; n < 8; ++n) text.push_back(std::string(1, letter) + "#" + std::to_string(n));
  text.push_back("h " + hexAddress(address));
  text.insert(text.end(), 8, "<");
  return text;
}

// A file that cannot be opened gives an empty string, so a missing dump fails the comparison
// instead of stopping the test. Binary mode keeps line endings as they were written.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- Opening the programmer

TEST_P(TransferTest, OpensTheProgrammerAfterSettingTheTimeouts) {
  ASSERT_TRUE(open());
  EXPECT_EQ(library->calls(),
            (std::vector<std::string>{"deviceCount", "deviceString 0 0", "setTimeouts 5000 5000", "open 0"}));
  EXPECT_EQ(link->deviceStrings(), (std::vector<DeviceString>{{0, "vestra-writer"}}));
  EXPECT_EQ(link->deviceIndex(), 0);
  EXPECT_TRUE(link->isOpen());
  // A second open through the same link shows that the time-outs are set for each open, not once
  // for the link's life.
  link->closeProgrammer();
  EXPECT_FALSE(link->isOpen());
  ASSERT_TRUE(open());
  const auto calls = library->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setTimeouts 5000 5000"), 2);
  EXPECT_EQ(calls[calls.size() - 2], "setTimeouts 5000 5000") << "before every open";
}

TEST_P(TransferTest, OpensTheProgrammerWhenItIsTheSecondDevice) {
  attach({otherDevice("0001"), programmerDevice()});
  ASSERT_TRUE(open());
  EXPECT_EQ(link->deviceIndex(), 1);
  EXPECT_EQ(library->calls().back(), "open 1");
  EXPECT_EQ(link->deviceStrings(), (std::vector<DeviceString>{{0, "0001"}, {1, "vestra-writer"}}));
  // The flash is still blank, so a READ that works ends in checkFailed; linkFailed would mean that
  // the packets had not got through.
  EXPECT_EQ(read(), TransferResult::checkFailed) << "the pager behind device 1 answers";
}

TEST_P(TransferTest, AFailedStringQueryDoesNotShiftTheOtherDevices) {
  // The third field makes the string query of device 0 fail. The programmer must still be listed
  // and opened as device 1, not as 0 because it is the first string found.
  attach({{"hidden", false, true, {}}, programmerDevice()});
  ASSERT_TRUE(open());
  EXPECT_EQ(link->deviceStrings(), (std::vector<DeviceString>{{1, "vestra-writer"}}));
  EXPECT_EQ(link->deviceIndex(), 1);
  EXPECT_EQ(library->calls().back(), "open 1");
}

TEST_P(TransferTest, RefusesEveryOtherSerialString) {
  // Other case, a trailing space, a missing last letter and an empty string: only an exact match
  // may open. Each device has a pager behind it, so the string is all that sets it apart from the
  // real programmer.
  for (const char* serial : {"Vestra-Writer", "VESTRA-WRITER", "vestra-writer ", "vestra-write", ""}) {
    SCOPED_TRACE(serial);
    attach({{serial, true, false, {}}});
    EXPECT_FALSE(open());
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(link->deviceIndex(), -1);
    EXPECT_EQ(link->deviceStrings(), (std::vector<DeviceString>{{0, serial}}));
    const auto calls = library->calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "open 0"), 0);
    EXPECT_TRUE(observer.events().empty()) << "an open attempt shows nothing";
  }
}

TEST_P(TransferTest, OpensOnceThePluggedInProgrammerIsListed) {
  // Each failed attempt uses up one poll: two find nothing and the third finds the programmer.
  rig->plugInAfterPolls(2);
  EXPECT_FALSE(open());
  EXPECT_FALSE(open());
  EXPECT_TRUE(link->deviceStrings().empty());
  EXPECT_TRUE(open());
  EXPECT_EQ(link->deviceStrings(), (std::vector<DeviceString>{{0, "vestra-writer"}}));
}

TEST_P(TransferTest, TellsWhyTheOpenFailed) {
  ASSERT_TRUE(open());
  EXPECT_EQ(link->openStatus(), kDeviceSuccess);
  // This link talks to the rig's library directly, past the recording one. Its index of 0 shows
  // that the programmer was found and that it was the open itself that failed.
  ProgrammerLink second(rig->library(), observer);
  EXPECT_FALSE(second.openProgrammer(kProgrammerSerial)) << "the programmer is open already";
  EXPECT_EQ(second.deviceIndex(), 0);
  EXPECT_NE(second.openStatus(), kDeviceSuccess);
}

// ---- WRITE on the wire

TEST_P(TransferTest, WritesKeySetPageZeroAsEraseProgramAndReadBack) {
  settings = sampleSettings();
  ASSERT_TRUE(open());
  ASSERT_EQ(write(), TransferResult::ok);

  // The first sector takes 2 + 3 * 18 = 56 packets. The next sector's erase is added to show that
  // nothing comes between the two.
  std::vector<std::string> expected{"e 088000", "<"};
  for (std::uint32_t address : {0x088000u, 0x088100u, 0x088200u}) {
    const auto page = pageOnWire('f', address);
    expected.insert(expected.end(), page.begin(), page.end());
  }
  expected.push_back("e 089000");
  const auto text = library->wireText();
  // Without this check a WRITE that stopped early would send the iterator below past the end of
  // the text.
  ASSERT_GT(text.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(text.begin(), text.begin() + expected.size()), expected);

  // The chunks carry the ID page, then the two halves of name block 0.
  const auto wire = library->wire();
  // Offsets in the image, which is ordered differently from the device. 0x1100 follows the header
  // page and sixteen message-head pages (17 * 0x100), and 0x2A00 lies another 25 pages on.
  const std::size_t sources[] = {0x1100, 0x2A00, 0x2B00};
  for (std::size_t page = 0; page < 3; ++page) {
    for (std::size_t n = 0; n < 8; ++n) {
      // Packets 0 and 1 are the erase and its reply, then each page takes 18, its command first.
      // Chunk 3 of page 1 is packet 2 + 18 + 1 + 3 = 24. The 32 data bytes start at byte 2 of the
      // packet.
      const ProgrammerPacket& chunk = wire[2 + page * 18 + 1 + n].packet;
      EXPECT_TRUE(std::equal(chunk.begin() + 2, chunk.end(), image.bytes.begin() + sources[page] + n * 32))
          << "page " << page << " chunk " << n;
    }
  }
  // A command sets bytes 0-4 only; the rest is what the previous packet left.
  EXPECT_TRUE(std::all_of(wire[0].packet.begin() + 5, wire[0].packet.end(), [](auto b) { return b == 0; }));
  // Packet 10 is chunk 7 of the first page (2 + 1 + 7) and packet 11 the read-back command sent
  // right after it.
  const ProgrammerPacket& lastChunk = wire[10].packet;
  const ProgrammerPacket& readBack = wire[11].packet;
  EXPECT_TRUE(std::equal(readBack.begin() + 5, readBack.end(), lastChunk.begin() + 5));
}

TEST_P(TransferTest, WritesSectorsInOrderAndTheHeaderLastWithoutErase) {
  ASSERT_TRUE(open());
  ASSERT_EQ(write(), TransferResult::ok);

  std::vector<std::string> expected;
  // Sectors lie 0x1000 apart, from 088000 to 0A0000 for k = 24, and only the first three pages of
  // each are programmed.
  for (std::uint32_t k = 0; k < 25; ++k) {
    const std::uint32_t sector = 0x088000 + 0x1000 * k;
    expected.push_back("e " + hexAddress(sector));
    for (std::uint32_t half : {0u, 0x100u, 0x200u}) {
      expected.push_back("f " + hexAddress(sector + half));
      expected.push_back("h " + hexAddress(sector + half));
    }
  }
  expected.push_back("e 081000");
  for (std::uint32_t p = 0; p < 16; ++p) {
    expected.push_back("f " + hexAddress(0x081000 + 0x100 * p));
    expected.push_back("h " + hexAddress(0x081000 + 0x100 * p));
  }
  // The header page comes after all the others, so a WRITE that fails earlier leaves the pager's
  // old header in place. No 'e' goes before its 'w'.
  expected.push_back("w 080000");
  expected.push_back("h 080000");
  EXPECT_EQ(sentCommands(library->wire()), expected);

  const auto text = library->wireText();
  const auto header = pageOnWire('w', 0x080000);
  EXPECT_EQ(std::vector<std::string>(text.end() - static_cast<std::ptrdiff_t>(header.size()), text.end()),
            header);
  EXPECT_EQ(rig->flash().toImage(), image);
  // One step per page: 25 * 3 key-set pages, 16 message-head pages and the header page.
  EXPECT_EQ(observer.steps(), 92);
}

TEST_P(TransferTest, PausesAddUpToTheirMinimumSpacing) {
  ASSERT_TRUE(open());
  ASSERT_EQ(write(), TransferResult::ok);
  auto written = pauses.pauses();
  // The longer pauses counted below make 25 * 20 + 5 + 2 = 507 ms in 27 pauses. That leaves 1011
  // ms for the other 1011, 1 ms on average. A change to any pause in the WRITE changes these
  // totals.
  EXPECT_EQ(pauses.total(), std::chrono::milliseconds(1518));
  EXPECT_EQ(written.size(), 1038u);
  EXPECT_EQ(std::count(written.begin(), written.end(), std::chrono::milliseconds(20)), 25);
  EXPECT_EQ(std::count(written.begin(), written.end(), std::chrono::milliseconds(5)), 1);
  EXPECT_EQ(std::count(written.begin(), written.end(), std::chrono::milliseconds(2)), 1);

  // A recorder of its own keeps the READ's pauses apart from the WRITE's, so the job is put
  // together by hand here: job() would pass the fixture's.
  RecordingPauses readPauses;
  TransferJob j{*link, image, settings, observer, readPauses, kTestLocalTime, folder};
  ASSERT_EQ(readPager(j), TransferResult::ok);
  EXPECT_EQ(readPauses.pauses(), std::vector<std::chrono::milliseconds>(92, std::chrono::milliseconds(10)));
  EXPECT_EQ(readPauses.total(), std::chrono::milliseconds(920));
}

TEST_P(TransferTest, APageReadBackWrongEndsTheWriteThere) {
  struct Case {
    const char* what;
    std::uint32_t address;  // of the page whose read-back differs
    std::function<void(TransferRig&)> upset;
    bool headerUntouched;
  };
  // The last field is false only where the header page itself reads back wrong: by then its 'w'
  // and its chunks have gone out, and the old header is lost.
  const Case cases[] = {
      {"message-head page 3 reads back a wrong byte", 0x081300,
       [](TransferRig& r) { r.flash().corruptReadBack(0x081300, 0x21); }, true},
      {"key-set ID page 0 reads back a wrong byte", 0x088000,
       [](TransferRig& r) { r.flash().corruptReadBack(0x088000, 0); }, true},
      {"the header page reads back a wrong byte", 0x080000,
       [](TransferRig& r) { r.flash().corruptReadBack(0x080000, 0xFF); }, false},
      // Packet 1456 is the 'f' of message-head page 3; its first read-back reply is altered.
      {"a reply of message-head page 3 changes on the way", 0x081300,
       [](TransferRig& r) { r.injectFault(LinkFault::wrongByte, 1456); }, true},
      // Programming only clears bits: the old image's zeros stay where the new one has ones.
      {"key-set sector 1 keeps the old image through its erase", 0x089000,
       [](TransferRig& r) { r.flash().skipErase(0x089000); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attach({programmerDevice()});
    PagerSettings old;  // the pager holds an image of other settings, written before
    // Differs from the address written below, so that the old and the new header page can be told
    // apart.
    old.address.address[0] = 1111111;
    const ConfigImage oldImage = encoded(old);
    rig->flash().loadImage(oldImage);
    c.upset(*rig);
    settings = sampleSettings();
    // Both increments are switched on; with them off, the checks for unchanged values at the end
    // would prove nothing.
    settings.address.inc = 1;
    settings.function.serialNumberInc = 1;
    ASSERT_TRUE(open());

    TransferJob j = job();
    // Starting from true shows that writePager clears the flag itself; a false found afterwards
    // could otherwise be just the initial value.
    j.headerBegun = true;  // as a series' job after a pager whose header page began
    EXPECT_EQ(writePager(j), TransferResult::checkFailed);
    EXPECT_EQ(j.headerBegun, !c.headerUntouched) << "only a header page begun may hold the new identity";
    const auto events = observer.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "Write Error!!! [error]");
    EXPECT_EQ(events.back(), "position 0");
    EXPECT_EQ(observer.position(), 0);
    const auto text = library->wireText();
    // The last nine packets are the read-back command and its eight replies. Even when the first
    // reply is the wrong one, the page is read to its end before it is compared.
    const std::vector<std::string> readBack{text.end() - 9, text.end()};
    EXPECT_EQ(readBack[0], "h " + hexAddress(c.address)) << "nothing is sent after the page that differs";
    const ConfigImage pager = rig->flash().toImage();
    EXPECT_EQ(std::equal(pager.bytes.begin(), pager.bytes.begin() + 256, oldImage.bytes.begin()),
              c.headerUntouched);
    EXPECT_EQ(settings.address.address[0], 1234567u) << "no increment after a failed WRITE";
    EXPECT_EQ(settings.function.serialNumber, "0000000042");
    EXPECT_TRUE(link->isOpen()) << "the device stays open";
  }
}

TEST_P(TransferTest, AdvancesAddressAndSerialNumberOnlyAfterAVerifiedWrite) {
  struct Case {
    std::uint8_t inc;
    std::uint32_t address;
    std::uint32_t nextAddress;
    std::uint8_t serialNumberInc;
    const char* serial;
    const char* nextSerial;
  };
  const Case cases[] = {
      {1, 1234567, 1234568, 0, "0000000099", "0000000099"},
      {0, 1234567, 1234567, 1, "0000000099", "0000000100"},
      {1, 2097151, 2097152, 1, "9999999999", "10000000000"},  // past the last ones, not round to 0
      {0, 5, 5, 1, "123", "0000000124"},
      {0, 5, 5, 0, "123", "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    attach({programmerDevice()});
    settings = {};
    settings.address.inc = c.inc;
    settings.address.address[0] = c.address;
    settings.function.serialNumberInc = c.serialNumberInc;
    settings.function.serialNumber = c.serial;
    ASSERT_TRUE(open());
    ASSERT_EQ(write(), TransferResult::ok);
    EXPECT_EQ(settings.address.address[0], c.nextAddress);
    EXPECT_EQ(settings.function.serialNumber, c.nextSerial);
    // The end of the event list in its expected order: the message, the bar's reset, then a
    // refresh for each value that was advanced, the address page first. The case with both
    // increments on expects all four entries.
    std::vector<std::string> ending{"Write OK!!! [information]", "position 0"};
    if (c.inc) ending.push_back("refreshAddressPage");
    if (c.serialNumberInc) ending.push_back("refreshFunctionPage");
    const auto events = observer.events();
    EXPECT_EQ(
        std::vector<std::string>(events.end() - static_cast<std::ptrdiff_t>(ending.size()), events.end()),
        ending);
    EXPECT_EQ(image, rig->flash().toImage()) << "the image keeps the values it was written with";
  }
}

// ---- READ

TEST_P(TransferTest, ReadsAPagerIntoImageSettingsAndDump) {
  const ConfigImage pagerImage = encoded(sampleSettings());
  rig->flash().loadImage(pagerImage);
  ASSERT_TRUE(open());

  ASSERT_EQ(read(), TransferResult::ok);
  EXPECT_EQ(image, pagerImage);
  // Decoded from the image rather than taken from sampleSettings(), because decoding may change
  // the form of a value: a short logo text, for one, comes back padded with spaces.
  PagerSettings expected;
  decodeSettings(pagerImage, expected);
  decodeKeySets(pagerImage, expected.keySets);
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(settings.address.address[1], 654321u);
  EXPECT_EQ(fileText(folder / "ReadData.TXT"), formatPageDump(pagerImage.page(0).first<256>()));
  EXPECT_EQ(observer.events(), (std::vector<std::string>{"range 0-92", "position 0", "refreshAllPages",
                                                         "Read OK!!! [information]", "position 0"}));
  EXPECT_EQ(observer.steps(), 92);

  // A READ goes in order of device address: header, message heads, key sets. A WRITE takes the key
  // sets first and the header last.
  std::vector<std::string> expected_commands{"h 080000"};
  for (std::uint32_t p = 0; p < 16; ++p) expected_commands.push_back("h " + hexAddress(0x081000 + 0x100 * p));
  for (std::uint32_t k = 0; k < 25; ++k) {
    for (std::uint32_t half : {0u, 0x100u, 0x200u})
      expected_commands.push_back("h " + hexAddress(0x088000 + 0x1000 * k + half));
  }
  EXPECT_EQ(sentCommands(library->wire()), expected_commands);
}

TEST_P(TransferTest, ReadingABlankPagerDecodesNothing) {
  settings = sampleSettings();
  const PagerSettings before = settings;
  ASSERT_TRUE(open());

  // Every byte of a new rig's flash reads as 0xFF. The READ fetches all pages before its check
  // fails, so the image is replaced while the settings and the dump file are left alone.
  EXPECT_EQ(read(), TransferResult::checkFailed);
  EXPECT_EQ(observer.events(),
            (std::vector<std::string>{"range 0-92", "position 0", "Read Error!!! [error]", "position 0"}));
  EXPECT_EQ(settings, before);
  EXPECT_TRUE(std::all_of(image.bytes.begin(), image.bytes.end(), [](auto b) { return b == 0xFF; }))
      << "the image holds what was read";
  EXPECT_FALSE(std::filesystem::exists(folder / "ReadData.TXT"));
  EXPECT_TRUE(link->isOpen());
}

TEST_P(TransferTest, WrittenImageReadsBackEqual) {
  settings = sampleSettings();
  ASSERT_TRUE(open());
  ASSERT_EQ(write(), TransferResult::ok);
  const ConfigImage written = image;
  const PagerSettings writtenSettings = settings;
  // Emptied so that what is compared below can only have come from the pager.
  image = {};
  settings = {};
  ASSERT_EQ(read(), TransferResult::ok);
  EXPECT_EQ(image, written);
  EXPECT_EQ(settings.address, writtenSettings.address);
  EXPECT_EQ(settings.messageHeads, writtenSettings.messageHeads);
  EXPECT_EQ(settings.keySets, writtenSettings.keySets);
  // The function settings are not compared as a whole, since their texts come back padded.
  EXPECT_EQ(settings.function.serialNumber, "0000000042");
}

// ---- Packet failures

TEST_P(TransferTest, APacketFailureDuringReadLeavesTheImagePartlyRead) {
  const ConfigImage pagerImage = encoded(sampleSettings());
  rig->flash().loadImage(pagerImage);
  // A filler that marks the bytes the READ never reached.
  image.bytes.fill(0xAA);
  const PagerSettings before = settings;
  ASSERT_TRUE(open());
  // Each page is 'h' and eight replies: packet 30 is the third reply of message-head page 2.
  rig->injectFault(LinkFault::failedRead, 30);

  EXPECT_EQ(read(), TransferResult::linkFailed);
  EXPECT_FALSE(link->isOpen());
  EXPECT_EQ(library->calls().back(), "close");
  EXPECT_EQ(observer.events(),
            (std::vector<std::string>{"range 0-92", "position 0", "linkFailed", kUsbError}));
  // Three pages have arrived whole, yet the bar stands at 4: the page being read is already
  // counted.
  EXPECT_EQ(observer.position(), 4) << "the bar stays where the READ stopped";
  const auto failure = observer.failure();
  ASSERT_TRUE(failure);
  EXPECT_FALSE(failure->sending);
  EXPECT_NE(failure->status, kDeviceSuccess);
  // The failure keeps only the packet's bytes, so they are wrapped as a sent packet for
  // describe().
  EXPECT_EQ(describe({true, failure->lastSent}), "h 081200") << "the command whose reply failed";
  EXPECT_EQ(library->wire().size(), 31u);
  // Only the three complete pages, 0x300 bytes, are in the image; the two replies already received
  // for the fourth are not.
  EXPECT_TRUE(std::equal(image.bytes.begin(), image.bytes.begin() + 0x300, pagerImage.bytes.begin()));
  EXPECT_TRUE(std::all_of(image.bytes.begin() + 0x300, image.bytes.end(), [](auto b) { return b == 0xAA; }));
  EXPECT_EQ(settings, before);
  EXPECT_FALSE(std::filesystem::exists(folder / "ReadData.TXT"));
}

TEST_P(TransferTest, EveryKindOfPacketFailureClosesTheProgrammerOnce) {
  struct Case {
    LinkFault fault;
    std::uint32_t packet;  // one the fault fits: WRITE's sector 1 starts at packet 56
  };
  // Time-outs strike both ways: packet 58 is the 'f' after sector 1's erase and reply, and packet
  // 70, twelve further on, is read-back reply 2 of that page. Packet 1500 is a chunk of
  // message-head page 5 (1402 + 5 * 18 + 8).
  for (const Case& c :
       {Case{LinkFault::failedWrite, 0}, Case{LinkFault::failedRead, 1}, Case{LinkFault::timeout, 58},
        Case{LinkFault::timeout, 70}, Case{LinkFault::shortReply, 70}, Case{LinkFault::unplug, 1500}}) {
    SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault) << " at packet " << c.packet);
    attach({programmerDevice()});
    settings = sampleSettings();
    settings.address.inc = 1;
    ASSERT_TRUE(open());
    rig->injectFault(c.fault, c.packet);

    EXPECT_EQ(write(), TransferResult::linkFailed);
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(library->wire().size(), c.packet + 1) << "nothing is sent after the failure";
    EXPECT_EQ(observer.messages(), std::vector<std::string>{kUsbError});
    EXPECT_EQ(observer.events().back(), kUsbError) << "the bar is not reset";
    const auto failure = observer.failure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->sending, library->wire().back().sent);
    EXPECT_LT(failure->byteCount, kPacketSize);
    // A short reply is the one fault where the library call itself reports success; only the byte
    // count gives it away.
    EXPECT_EQ(failure->status == kDeviceSuccess, c.fault == LinkFault::shortReply);
    EXPECT_EQ(settings.address.address[0], 1234567u);
  }
}

TEST_P(TransferTest, WritesAgainOnceTheUnpluggedProgrammerIsBack) {
  ASSERT_TRUE(open());
  // Packet 200 falls among the key sets, so the WRITE that follows has to cope with a pager that
  // is partly written.
  rig->injectFault(LinkFault::unplug, 200);
  ASSERT_EQ(write(), TransferResult::linkFailed);
  EXPECT_FALSE(open()) << "the programmer is gone";
  rig->plugInAfterPolls(1);
  EXPECT_FALSE(open());
  ASSERT_TRUE(open());
  observer.clear();
  EXPECT_EQ(write(), TransferResult::ok);
  EXPECT_EQ(observer.messages(), std::vector<std::string>{"Write OK!!! [information]"});
  EXPECT_EQ(rig->flash().toImage(), image);
}

// ---- The worker thread

TEST_P(TransferTest, ASecondRequestWhileBusyIsIgnored) {
  ASSERT_TRUE(open());
  std::promise<void> shown;
  std::promise<void> dismiss;
  // Runs on the worker thread and holds it at its message until the test lets go. The future is
  // shared because a std::function needs a callable that can be copied. A second message would
  // make set_value throw.
  observer.beforeDismiss = [&, dismissed = dismiss.get_future().share()] {
    shown.set_value();
    dismissed.wait();
  };
  TransferRunner runner(job());
  ASSERT_TRUE(runner.startRead());
  EXPECT_TRUE(runner.transferBusy());
  // From here on the worker is known to be inside its message, so the requests below meet a busy
  // runner without depending on timing.
  shown.get_future().wait();
  EXPECT_TRUE(runner.transferBusy());
  EXPECT_FALSE(runner.startRead());
  EXPECT_FALSE(runner.startWrite());
  // Must come before wait(), or the test and the worker would wait for each other forever.
  dismiss.set_value();
  runner.wait();
  EXPECT_FALSE(runner.transferBusy());
  EXPECT_EQ(runner.lastResult(), TransferResult::checkFailed);
  const auto commands = sentCommands(library->wire());
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "h 080000"), 1) << "one READ ran";
  EXPECT_EQ(observer.messages(), std::vector<std::string>{"Read Error!!! [error]"});
}

TEST_P(TransferTest, TheWorkerClearsBusyAfterAPacketFailure) {
  ASSERT_TRUE(open());
  rig->injectFault(LinkFault::failedWrite, 0);
  TransferRunner runner(job());
  ASSERT_TRUE(runner.startWrite());
  runner.wait();
  EXPECT_FALSE(runner.transferBusy());
  EXPECT_EQ(runner.lastResult(), TransferResult::linkFailed);
  // The failure closed the programmer, so it has to be opened again before the same runner can
  // start another transfer.
  ASSERT_TRUE(open());
  ASSERT_TRUE(runner.startWrite()) << "a new transfer may start";
  runner.wait();
  EXPECT_EQ(runner.lastResult(), TransferResult::ok);
}

TEST_P(TransferTest, TheWindowMayReopenWhileTheWorkerReportsTheFailure) {
  ASSERT_TRUE(open());
  std::promise<void> reopened;
  // Keeps the worker in its failure message until the main thread has the programmer open again.
  observer.beforeDismiss = [reopened = reopened.get_future().share()] { reopened.wait(); };
  rig->injectFault(LinkFault::failedWrite, 100);
  TransferRunner runner(job());
  ASSERT_TRUE(runner.startWrite());
  // The window's timer: open whenever no programmer is open, while the worker still shows its message.
  while (link->isOpen() || !open()) std::this_thread::yield();
  reopened.set_value();
  runner.wait();
  EXPECT_EQ(runner.lastResult(), TransferResult::linkFailed);
  // The worker closes the programmer before it shows the message and must not do so again
  // afterwards, or it would close the one just opened here.
  EXPECT_TRUE(link->isOpen());
  EXPECT_EQ(observer.messages(), std::vector<std::string>{kUsbError});
  // Packets 0 to 100, the last being the one that failed; opening the programmer adds none.
  EXPECT_EQ(library->wire().size(), 101u) << "the worker sends nothing after the failure";
}

}  // namespace
}  // namespace pager::test
