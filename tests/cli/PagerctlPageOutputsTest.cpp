// pagerctl page to a paging terminal over TAP, on the default audio output, and with the receive
// check listening to a receiver command.

#include <gtest/gtest.h>

#include <fstream>

#include "PagerctlTest.h"
#include "paging/PageAudio.h"
#include "paging/PocsagTransmission.h"
#include "support/TapTerminal.h"

namespace pager {
namespace {

using test::TapTerminal;
using test::TerminalScript;

// Values of toneType as the image holds them. Each address has a row of four, for tones A to D in
// that order.
constexpr int kAlpha = 0, kOff = 3;

// An image with address 1 (1234567) on tones A and D and address 3 (8) on tone B, at 1200 bit/s,
// receiving on 152.8250 MHz.
nlohmann::ordered_json pagerDocument() {
  // Starts as an empty array, so each braced list pushed below becomes one row of four, and row n
  // belongs to address n + 1.
  nlohmann::ordered_json tones = nlohmann::ordered_json::array();
  for (int address = 0; address < 8; ++address) tones.push_back({kOff, kOff, kOff, kOff});
  tones[0] = {kAlpha, kOff, kOff, kAlpha};
  tones[2] = {kOff, kAlpha, kOff, kOff};
  // A braced list whose elements are all pairs starting with a string becomes a JSON object.
  // baudRate and polarity are positions in the image's lists: 1 is 1200 bit/s, 0 is normal
  // polarity.
  return {{"format", "pager-settings/1"},
          {"function", {{"baudRate", 1}, {"polarity", 0}, {"frequency", "152.8250"}}},
          {"address",
           {{"address", {1234567, 0, 8, 0, 0, 0, 0, 0}},
            {"status", {1, 0, 1, 0, 0, 0, 0, 0}},
            {"toneType", tones}}}};
}

// The pages the image gives, address by address and tone by tone. The second field is the function
// number, 0 to 3 for tones A to D, so tone D of address 1 is 3 and tone B of address 3 is 1.
const std::vector<PocsagPage> kPages{{1234567, 0, PageKind::alphanumeric, "Shop test"},
                                     {1234567, 3, PageKind::alphanumeric, "Shop test"},
                                     {8, 1, PageKind::alphanumeric, "Shop test"}};

const std::string kPaged =
    "paged address 1234567 tone A, alphanumeric: \"Shop test\"\n"
    "paged address 1234567 tone D, alphanumeric: \"Shop test\"\n"
    "paged address 8 tone B, alphanumeric: \"Shop test\"\n";

class PagerctlPageOutputs : public testing::PagerctlTest {
 protected:
  void SetUp() override {
    PagerctlTest::SetUp();
    build(pagerDocument(), "pager.sav");
  }

  // A receiver command's raw audio of `pages` at 22050 Hz, as a file.
  void writeReceived(const std::vector<PocsagPage>& pages, const std::string& name) const {
    // ASSERT leaves only this helper, not the test that called it: after a failure here the test
    // runs on without the file.
    const TransmissionResult sent = encodeTransmission(pages);
    ASSERT_TRUE(sent.ok) << sent.message;
    // The bit rate and polarity must be those of pagerDocument(), or the receive check would
    // listen for something else. One bit takes 22050 / 1200 = 18.375 samples.
    const std::vector<std::int16_t> samples =
        pageAudio(sent.transmission.bits(), {1200, 22050, 0.5, Polarity::normal});
    // Raw samples without a header, two bytes each in the machine's byte order. The temporary
    // stream closes at the end of the statement, so the file is complete before a receiver command
    // reads it.
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
  }

  // Each argument stays whole, since no shell splits them here: a receiver command with spaces and
  // quotes is one element of `more`.
  testing::PagerctlRun page(const std::vector<std::string>& more) const {
    std::vector<std::string> arguments{"page", "@pager.sav", "--text", "Shop test"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return run(arguments);
  }
};

TEST_F(PagerctlPageOutputs, SendsEachPageToTheTerminalAndHearsItWithTheReceiveCheck) {
  TapTerminal terminal({});
  writeReceived(kPages, "received.raw");
  // sh takes the path after the script as $0. The audio comes out only if {frequency} was replaced
  // by the image's 152.8250 MHz in hertz; otherwise `test` fails, cat never runs and no page is
  // heard.
  const testing::PagerctlRun paged =
      page({"--tap", terminal.port(), "--receive",
            "sh -c 'test {frequency} = 152825000 && cat \"$0\"' " + path("received.raw")});
  ASSERT_EQ(paged.status, 0) << paged.err;
  EXPECT_EQ(paged.out, kPaged + "TAP terminal on " + terminal.port() +
                           ": 3 pages accepted\n"
                           "heard on address 1234567: function A \"Shop test\" at 1200 bit/s\n"
                           "heard on address 1234567: function D \"Shop test\" at 1200 bit/s\n"
                           "heard on address 8: function B \"Shop test\" at 1200 bit/s\n");
  const std::vector<std::string> blocks = terminal.blocks();
  ASSERT_EQ(blocks.size(), 3u);
  // STX, seven digits, CR, nine characters of text, CR and ETX make 20 characters; the checksum
  // that TAP puts after ETX is not compared. STX is a literal of its own because a hex escape
  // would take the digits after it as its own.
  EXPECT_EQ(blocks[0].substr(0, 20),
            "\x02"
            "1234567\rShop test\r\x03");
  EXPECT_EQ(blocks[2].substr(0, 14),
            "\x02"
            "8\rShop test\r\x03");
}

TEST_F(PagerctlPageOutputs, SaysWhatFailedAndWhatWasNotHeard) {
  TerminalScript refusing;
  // The answer ends with ESC EOT CR, TAP's forced disconnect. Only the readable part before it
  // belongs in the message.
  refusing.logOnAnswer = "502 Invalid password\r\x1b\x04\r";
  TapTerminal terminal(refusing);
  testing::PagerctlRun paged = page({"--tap", terminal.port()});
  EXPECT_EQ(paged.status, 3);
  EXPECT_EQ(paged.err, "pagerctl: TAP terminal on " + terminal.port() +
                           ": the log-on was refused (it said \"502 Invalid password\")\n");

  TapTerminal accepting({});
  // The terminal takes all three pages, but the audio holds only the one to address 8. That is
  // status 1, sent but not heard, unlike the 3 of a terminal that refuses.
  writeReceived({kPages[2]}, "received.raw");
  paged = page({"--tap", accepting.port(), "--receive", "cat " + path("received.raw")});
  EXPECT_EQ(paged.status, 1) << paged.err;
  EXPECT_NE(
      paged.out.find("not heard on address 1234567: the receiver command cat ended with status 0; heard "
                     "instead: address 8 function B \"Shop test\" at 1200 bit/s\n"),
      std::string::npos)
      << paged.out;

  // A receiver that cannot start ends the run with status 2, and the message has to say that no
  // page went out.
  paged = page({"--tap", accepting.port(), "--receive", "no-such-receiver -f {frequency}"});
  EXPECT_EQ(paged.status, 2);
  EXPECT_EQ(
      paged.err,
      "pagerctl: nothing sent: the receiver command no-such-receiver cannot be started: No such file or "
      "directory\n");
}

TEST_F(PagerctlPageOutputs, PlayingWithoutASoundServerSaysSo) {
  testing::Launch launch;
  // These arguments go straight into Launch, so the image is named by its full path.
  launch.arguments = {"page", path("pager.sav"), "--play"};
  launch.folder = folder();
  // Points the client library at a socket that does not exist, so the test neither depends on a
  // sound server of the machine nor plays anything on it.
  launch.environment = {"PULSE_SERVER=unix:/nonexistent/pagerprog/native"};
  const testing::PagerctlRun played = testing::runPagerctl(launch);
  EXPECT_EQ(played.status, 3);
  EXPECT_EQ(played.err,
            "pagerctl: the sound server (PulseAudio or PipeWire) cannot be reached: Connection refused\n");
}

TEST_F(PagerctlPageOutputs, ATapPasswordFileOthersCanReadIsRefused) {
  TapTerminal terminal({});
  writeText("password", "S3CRET\n");
  const testing::PagerctlRun paged = page({"--tap", terminal.port(), "--tap-password-file", "@password"});
  EXPECT_EQ(paged.status, 2);
  EXPECT_EQ(paged.err, "pagerctl: TAP password file " + path("password") +
                           ": other users can read it (chmod 600 " + path("password") + ")\n");
  // The file is refused before any page reaches the terminal.
  EXPECT_TRUE(terminal.blocks().empty());
}

TEST_F(PagerctlPageOutputs, OptionsThatDoNotGoTogetherAreRefusedBeforeAnythingIsSent) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-o", "@page.wav", "--receive", "cat"}, "--output excludes --receive"},
      {{"--play", "--tap", "/dev/null"}, "--play excludes --tap"},
      {{"--tap", "/dev/null", "--tap-baud", "1234"},
       "--tap-baud: expected 300, 1200, 2400, 4800 or 9600, found \"1234\""},
      {{"--play", "--tap-8n1"}, "--tap-8n1 requires --tap"},
      {{"--play", "--listen", "3"}, "--listen requires --receive"},
      {{"--tap", "/dev/null"}, "serial port /dev/null: not a serial port that takes 1200 baud raw"},
  };
  for (const auto& [more, message] : cases) {
    const testing::PagerctlRun paged = page(more);
    EXPECT_EQ(paged.err,
              "pagerctl: " + message + (message.starts_with("serial") ? "\n" : " (see pagerctl --help)\n"));
    EXPECT_EQ(paged.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder() / "page.wav"));
  }
}

}  // namespace
}  // namespace pager
