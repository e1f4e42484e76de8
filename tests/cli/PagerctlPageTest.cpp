// pagerctl page end to end: the WAV file it writes is decoded by multimon-ng.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "PagerctlTest.h"
#include "support/Multimon.h"

namespace pager {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::HeardPage;

// Values of toneType as the image holds them, which also decide how a page to that tone is
// encoded.
constexpr int kAlpha = 0, kNumeric = 1, kTone = 2, kOff = 3;

// An image with address 1 (1234567) on tones A and D, address 3 (8) on tone B, all alphanumeric,
// address 2 (99) disabled, at `baudRate` and `polarity` as the image's lists hold them.
nlohmann::ordered_json pagerDocument(int baudRate, int polarity, int toneType = kAlpha) {
  // One row per address, with a column for each of tones A to D.
  nlohmann::ordered_json tones = nlohmann::ordered_json::array();
  for (int address = 0; address < 8; ++address) tones.push_back({kOff, kOff, kOff, kOff});
  tones[0] = {toneType, kOff, kOff, toneType};
  // Address 2 has every tone on but status 0, so a page to 99 would show that status was ignored.
  tones[1] = {kAlpha, kAlpha, kAlpha, kAlpha};
  tones[2] = {kOff, toneType, kOff, kOff};
  return {{"format", "pager-settings/1"},
          {"function", {{"baudRate", baudRate}, {"polarity", polarity}, {"serialNumber", "0000012345"}}},
          {"address",
           {{"address", {1234567, 99, 8, 0, 0, 0, 0, 0}},
            {"status", {1, 0, 1, 0, 0, 0, 0, 0}},
            {"toneType", tones}}}};
}

class PagerctlPage : public testing::PagerctlTest {
 protected:
  // The caller passes the rate, polarity and kind it expects, and the decoder listens for those.
  std::vector<HeardPage> heard(int bitRate, Polarity polarity, PageKind kind,
                               const std::string& wav = "page.wav") {
    return testing::heardPages(folder() / wav, bitRate, polarity, kind, folder());
  }
};

TEST_F(PagerctlPage, AnImagesEnabledAddressesArePagedOnTheirTonesAtItsRateAndPolarity) {
  struct Case {
    int baudRate;
    int polarity;
    int bitRate;
    Polarity expected;
    std::string seconds;  // four batches of 544 bits after the preamble's 576
  };
  // The bits are 4 * 544 + 576 = 2752: 5.375 s at 512 bit/s, 2.293 s at 1200 and 1.147 s at 2400,
  // shown with one decimal. Four batches are needed because an address may start only in the frame
  // of its remainder by 8. 1234567 leaves 7, the last frame, so each of its two pages runs over
  // into the next batch; 8 leaves 0, and the first frame of batch three is still taken by the
  // second page's text, so it waits for batch four.
  for (const Case& c : {Case{0, 0, 512, Polarity::normal, "5.4"}, Case{1, 1, 1200, Polarity::inverted, "2.3"},
                        Case{2, 1, 2400, Polarity::inverted, "1.1"}}) {
    SCOPED_TRACE(c.bitRate);
    build(pagerDocument(c.baudRate, c.polarity), "pager.sav");
    const testing::PagerctlRun paged = run({"page", "@pager.sav", "--text", "Shop test", "-o", "@page.wav"});
    ASSERT_EQ(paged.status, 0) << paged.err;
    EXPECT_EQ(paged.err, "");
    EXPECT_EQ(paged.out,
              "paged address 1234567 tone A, alphanumeric: \"Shop test\"\n"
              "paged address 1234567 tone D, alphanumeric: \"Shop test\"\n"
              "paged address 8 tone B, alphanumeric: \"Shop test\"\n" +
                  path("page.wav") + ": " + c.seconds + " s of audio at 48000 Hz (" +
                  std::to_string(c.bitRate) + " bit/s, " +
                  (c.expected == Polarity::inverted ? "inverted" : "normal") + " polarity)\n");
    // A message codeword carries 20 bits. Nine characters of 7 bits are 63, which takes four
    // codewords or 80 bits, and the 17 left over have room for two EOT characters.
    const std::string text = "Shop test<EOT><EOT>";
    // ElementsAre wants exactly these pages in this order, so an extra page to the disabled
    // address fails too.
    EXPECT_THAT(heard(c.bitRate, c.expected, PageKind::alphanumeric),
                ElementsAre(HeardPage{c.bitRate, 1234567, 0, text}, HeardPage{c.bitRate, 1234567, 3, text},
                            HeardPage{c.bitRate, 8, 1, text}));
  }
}

TEST_F(PagerctlPage, TheDefaultTextNamesTheAddressTheSerialNumberAndTheTime) {
  build(pagerDocument(1, 0, kNumeric), "pager.sav");
  const testing::PagerctlRun paged = run({"page", "@pager.sav", "-o", "@page.wav", "--sample-rate", "22050"});
  ASSERT_EQ(paged.status, 0) << paged.err;
  const std::vector<HeardPage> pages = heard(1200, Polarity::normal, PageKind::numeric);
  ASSERT_EQ(pages.size(), 3u);
  // The time has a dash because the numeric set has no colon. Numeric text goes five characters to
  // a codeword and is filled up with spaces: these 24 characters become 25, and the 18 of address
  // 8 below become 20.
  EXPECT_THAT(pages[0].text, ::testing::MatchesRegex("1234567 0000012345 [0-2][0-9]-[0-5][0-9] *"));
  EXPECT_THAT(pages[2].text, ::testing::MatchesRegex("8 0000012345 [0-2][0-9]-[0-5][0-9] *"));
  EXPECT_THAT(paged.out, HasSubstr("22050 Hz"));

  // A tone-only page carries no message, so the default text must not turn up in it.
  build(pagerDocument(1, 0, kTone), "tone.sav");
  ASSERT_EQ(run({"page", "@tone.sav", "-o", "@tone.wav"}).status, 0);
  EXPECT_THAT(heard(1200, Polarity::normal, PageKind::toneOnly, "tone.wav"),
              ElementsAre(HeardPage{1200, 1234567, 0, ""}, HeardPage{1200, 1234567, 3, ""},
                          HeardPage{1200, 8, 1, ""}));
}

TEST_F(PagerctlPage, AnAddressIsPagedByHand) {
  struct Case {
    std::vector<std::string> options;
    int bitRate;
    Polarity polarity;
    PageKind kind;
    HeardPage expected;
  };
  // 2097151 is 2^21 - 1, the highest address POCSAG has. The fill differs with the length: "by
  // hand" is 49 bits in three codewords of 20, and the 11 left over hold one EOT; "555-0100" is
  // eight characters in two codewords of five, so two spaces follow.
  const Case cases[] = {
      {{"--function", "D", "--baud", "1200", "--text", "by hand"},
       1200,
       Polarity::normal,
       PageKind::alphanumeric,
       {1200, 2097151, 3, "by hand<EOT>"}},
      {{"--function", "A", "--baud", "512", "--inverted", "--numeric", "--text", "555-0100"},
       512,
       Polarity::inverted,
       PageKind::numeric,
       {512, 2097151, 0, "555-0100  "}},
      {{"--function", "C", "--baud", "2400", "--tone-only", "--level", "0.1"},
       2400,
       Polarity::normal,
       PageKind::toneOnly,
       {2400, 2097151, 2, ""}},
  };
  for (const Case& c : cases) {
    // Each case writes over the page.wav of the one before. The ASSERT on the status below keeps
    // an older file from being decoded as this case's.
    std::vector<std::string> arguments{"page", "--address", "2097151", "-o", "@page.wav"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const testing::PagerctlRun paged = run(arguments);
    ASSERT_EQ(paged.status, 0) << paged.err;
    EXPECT_THAT(heard(c.bitRate, c.polarity, c.kind), ElementsAre(c.expected));
  }
}

TEST_F(PagerctlPage, WhatCannotBePagedIsRefusedInOneLineNamingItAndNothingIsWritten) {
  build(pagerDocument(1, 0, kNumeric), "numeric.sav");
  // A folder with the name of a WAV file, for the case that tries to write to it.
  ASSERT_TRUE(std::filesystem::create_directory(folder() / "folder.wav"));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each case has one thing wrong, and the message must name it. Positions in the text count
  // characters from 1, not bytes: the two-byte é of "café" is at position 4. An output that is the
  // image itself is refused, since writing the audio would destroy the image.
  const Case cases[] = {
      {{"page", "@numeric.sav"}, "pagerctl: page: choose where the page goes: -o FILE.wav\n"},
      {{"page", "-o", "@page.wav"},
       "pagerctl: page: give an IMAGE, or --address with --function and --baud\n"},
      {{"page", "@numeric.sav", "--text", "TEST", "-o", "@page.wav"},
       "pagerctl: " + path("numeric.sav") +
           ": address.address[0] (1234567) tone A (numeric): the text's character 'T' at position 1 is not "
           "in the "
           "numeric set (0-9, space, U, -, ], [)\n"},
      {{"page", "@numeric.sav", "-o", "@folder.wav"},
       "pagerctl: Cannot write \"" + path("folder.wav") + "\": a folder, not a WAV file\n"},
      {{"page", "@numeric.sav", "-o", "/dev/null"},
       "pagerctl: Cannot write \"/dev/null\": not a regular file\n"},
      {{"page", "@numeric.sav", "-o", "@numeric.sav"},
       "pagerctl: -o " + path("numeric.sav") + ": the same file as the image " + path("numeric.sav") + "\n"},
      {{"page", "--address", "8", "--function", "A", "--baud", "1200", "--text", "caf\xC3\xA9", "-o",
        "@page.wav"},
       "pagerctl: the text's character '\xC3\xA9' at position 4 is not a 7-bit character\n"},
      {{"page", "--address", "8", "--function", "A", "--baud", "9600", "-o", "@page.wav"},
       "pagerctl: --baud: expected 512, 1200 or 2400, found \"9600\" (see pagerctl --help)\n"},
      {{"page", "--address", "8", "--function", "a", "--baud", "512", "-o", "@page.wav"},
       "pagerctl: --function: expected A, B, C or D, found \"a\" (see pagerctl --help)\n"},
      {{"page", "@numeric.sav", "--address", "8", "--function", "A", "--baud", "512", "-o", "@page.wav"},
       "pagerctl: IMAGE excludes --address (see pagerctl --help)\n"},
      {{"page", "@numeric.sav", "--inverted", "-o", "@page.wav"},
       "pagerctl: --inverted requires --address (see pagerctl --help)\n"},
      {{"page", "@numeric.sav", "--sample-rate", "4000", "-o", "@page.wav"},
       "pagerctl: --sample-rate: 4000 is out of range 8000..192000 (see pagerctl --help)\n"},
      {{"page", "@numeric.sav", "--level", "0", "-o", "@page.wav"},
       "pagerctl: --level: expected a share of full scale above 0 and at most 1, found \"0\" (see pagerctl "
       "--help)\n"},
  };
  for (const Case& c : cases) {
    const testing::PagerctlRun paged = run(c.arguments);
    EXPECT_EQ(paged.status, 2) << c.message;
    EXPECT_EQ(paged.err, c.message);
    EXPECT_EQ(paged.out, "");
    // The cases share one folder, so a file left by one of them would fail the later ones too; the
    // first failure names the culprit.
    EXPECT_FALSE(std::filesystem::exists(folder() / "page.wav")) << c.message;
  }
}

}  // namespace
}  // namespace pager
