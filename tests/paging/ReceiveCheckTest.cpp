/*
 * Runs ReceiveCheck with ordinary commands in the place of a radio receiver and compares the lines
 * of its report word for word. ReceiveCheck::start fills in the command's placeholders and
 * launches it, or gives an error; await then decodes the raw samples the command prints and
 * reports on each wanted page. The first tests cover commands that fail, fall silent or cannot
 * start, and what the child process inherits. The fixture at the end encodes real pages into
 * sample files, which cat plays back to the decoder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagTransmission.h"
#include "paging/ReceiveCheck.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using namespace std::chrono_literals;

const std::vector<PocsagPage> kWanted{{1234567, 0, PageKind::alphanumeric, "TEST 1234567"}};

// The ten seconds are only an upper bound: the commands that use them end by themselves or never
// start, and the report does not wait longer than that.
ReceiveSettings receiving(std::string command, std::chrono::milliseconds listen = 10s) {
  ReceiveSettings settings;
  settings.command = std::move(command);
  settings.listen = listen;
  return settings;
}

// An error from start becomes the single line of a failed report, so a table of cases can compare
// commands that never ran with those that ran and heard nothing.
ReceiveReport check(const ReceiveSettings& settings) {
  std::string error;
  const std::unique_ptr<ReceiveCheck> check = ReceiveCheck::start(settings, "152.8250", error);
  if (!check) return {false, {error}};
  return check->await(kWanted);
}

TEST(ReceiveCheck, TellsWhyAPageWasNotHeard) {
  struct Case {
    const char* command;
    std::chrono::milliseconds listen;
    const char* line;
  };
  // The noise is 441,000 bytes because a sample takes two. Of the two lines that sh writes to its
  // error stream, the report quotes only the last. A command that cannot start or be parsed gives
  // its own line, without "not heard".
  const Case cases[] = {
      // Ten seconds of noise at 22,050 samples a second: no page, not even a false one.
      {"head -c 441000 /dev/urandom", 10s,
       "not heard on address 1234567: the receiver command head ended with status 0"},
      {"sh -c 'echo tuned to {frequency} at {rate} >&2; echo No supported devices found. >&2; exit 1'", 10s,
       "not heard on address 1234567: the receiver command sh ended with status 1 (it said \"No supported "
       "devices found.\")"},
      {"sleep 30", 200ms, "not heard on address 1234567 within 0.2 s"},
      {"no-such-receiver -f {frequency}", 10s,
       "the receiver command no-such-receiver cannot be started: No such file or directory"},
      {"rtl_fm 'open", 10s, "the receiver command leaves a ' quote open"},
  };
  for (const Case& c : cases) {
    const ReceiveReport report = check(receiving(c.command, c.listen));
    EXPECT_FALSE(report.allHeard) << c.command;
    EXPECT_EQ(report.lines, std::vector<std::string>{c.line}) << c.command;
  }
}

TEST(ReceiveCheck, TheCommandGetsItsThreeStreamsAndNoOtherFileOfOurs) {
  const int ours = ::open("/dev/null", O_RDONLY);  // left open across exec, as a library might
  // A descriptor below 3 would be one of the standard streams, which the child has anyway, and the
  // test would prove nothing. This also catches a failed open.
  ASSERT_GE(ours, 3);
  // The shell replaces $$ with its own process id, so the path looks into the child's descriptors,
  // where an inherited file would keep the same number.
  const std::string fd = "/proc/$$/fd/" + std::to_string(ours);
  // The answer goes to the error stream because the report quotes that stream, while standard
  // output is read as samples.
  const ReceiveReport report =
      check(receiving("sh -c 'if test -e " + fd + "; then echo open >&2; else echo closed >&2; fi; exit 1'"));
  ::close(ours);
  EXPECT_EQ(report.lines,
            std::vector<std::string>{"not heard on address 1234567: the receiver command sh ended "
                                     "with status 1 (it said \"closed\")"});
}

TEST(ReceiveCheck, NeedsTheImagesFrequencyOnlyWhereTheCommandAsksForIt) {
  std::string error;
  // A frequency of all zeros counts as none, just as an empty one does.
  EXPECT_EQ(ReceiveCheck::start(receiving("rtl_fm -f {frequency}"), "00000000", error), nullptr);
  EXPECT_EQ(
      error,
      "the image holds no receive frequency (function.frequency) for the receiver command's {frequency}");
  // Without the placeholder the empty frequency is never needed, so start succeeds.
  EXPECT_NE(ReceiveCheck::start(receiving("true"), "", error), nullptr) << error;
}

class ReceiveCheckAudio : public testing::TempFolder {
 protected:
  // A file of the raw samples a receiver would print for `page` sent in `format`.
  std::string rawAudio(const PocsagPage& page, const AudioFormat& format) {
    // The page is passed as a pointer and a count of one.
    const TransmissionResult sent = encodeTransmission({&page, 1});
    EXPECT_TRUE(sent.ok) << sent.message;
    const std::vector<std::int16_t> samples = pageAudio(sent.transmission.bits(), format);
    const std::string path = (folder() / "received.raw").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any command reads it. Each sample is written as two bytes in the machine's own order.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
    return path;
  }
};

TEST_F(ReceiveCheckAudio, HearsThePageACommandPrintsAtEveryRateAndPolarity) {
  const PocsagPage page{1234567, 2, PageKind::alphanumeric, "TEST 1234567 0000012345 14:05"};
  for (const int bitRate : kPocsagRates) {
    for (const Polarity polarity : {Polarity::normal, Polarity::inverted}) {
      // Each round overwrites the same file. The rate and polarity go only into the audio, not
      // into the call to start, so the report's line shows that the decoder found them itself.
      const std::string path = rawAudio(page, {bitRate, 22050, 0.5, polarity});
      std::string error;
      const std::unique_ptr<ReceiveCheck> check =
          ReceiveCheck::start(receiving("cat '" + path + "'"), "", error);
      ASSERT_NE(check, nullptr) << error;
      const ReceiveReport report = check->await({page});
      EXPECT_TRUE(report.allHeard);
      // Function 2 is reported as the letter C, counting from A for 0.
      EXPECT_EQ(report.lines, std::vector<std::string>{"heard on address 1234567: function C \"" + page.text +
                                                       "\" at " + std::to_string(bitRate) + " bit/s" +
                                                       (polarity == Polarity::inverted ? " inverted" : "")});
    }
  }
}

TEST_F(ReceiveCheckAudio, NamesWhatWasHeardInsteadOfTheWantedPage) {
  const PocsagPage sent{1234567, 1, PageKind::numeric, "0123 U-[]"};
  const std::string path = rawAudio(sent, {512, 22050, 0.5, Polarity::normal});
  std::string error;
  const std::unique_ptr<ReceiveCheck> check = ReceiveCheck::start(receiving("cat " + path), "", error);
  ASSERT_NE(check, nullptr) << error;
  PocsagPage wanted = sent;
  // Only the address differs, so equal text and function are not enough for a page to count as
  // heard.
  wanted.address = 1234566;
  // One page heard out of two still leaves allHeard false. The lines follow the order of the
  // wanted pages, and the missing one also names what came in its place.
  const ReceiveReport report = check->await({sent, wanted});
  EXPECT_FALSE(report.allHeard);
  EXPECT_EQ(report.lines, (std::vector<std::string>{
                              "heard on address 1234567: function B \"0123 U-[]\" at 512 bit/s",
                              "not heard on address 1234566: the receiver command cat ended with status 0; "
                              "heard instead: address 1234567 function B \"0123 U-[]\" at 512 bit/s"}));
}

}  // namespace
}  // namespace pager
