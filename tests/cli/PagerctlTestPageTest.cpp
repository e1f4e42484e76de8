// pagerctl write --test-page: each pager written verified is paged on its own settings, the page
// recorded in the log; a page that cannot be sent never changes the WRITE's outcome.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PagerctlOnline.h"
#include "support/Multimon.h"

namespace pager {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using testing::HeardPage;
using ::testing::MatchesRegex;

// Each test runs write with --test-page against a simulated pager in pager.flash, then compares
// what the run reported with what it left behind: exit status, error text, WAV files and log
// records. The pages folder is made before every run, because an -o that is not a folder refuses
// the run. The first test decodes the WAV files back into pages, so it checks the signal itself
// and not just the message about it. The other two cover a page that fails after a good WRITE,
// which is a warning, and options that must stop the run before the WRITE.
class PagerctlTestPage : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    writeImageFile("in.sav", 100, "0000000001");  // address 1 alone, its four tones alphanumeric
    std::filesystem::create_directory(folder() / "pages");
  }
};

TEST_F(PagerctlTestPage, EachPagerWrittenIsPagedOnItsNewIdentityAndTheLogRecordsThePageSent) {
  // The single newline answers the prompt for pager 2. Pager 1 is written without a prompt, which
  // the exact match on the error text confirms.
  const Outcome written = pagerctl(
      "write in.sav --simulator=pager.flash -q --count 2 --inc-address --inc-serial --test-page -o pages",
      "\n");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "Attach pager 2 of 2 and press Enter (Ctrl-D stops): \n");
  for (const auto& [address, serial] : {std::pair{100u, "0000000001"}, std::pair{101u, "0000000002"}}) {
    SCOPED_TRACE(serial);
    const std::string file = std::string("pages/") + serial + ".wav";
    EXPECT_THAT(written.out, HasSubstr("test page sent: " + file + ": "));
    const std::vector<HeardPage> heard =
        testing::heardPages(folder() / file, 1200, Polarity::normal, PageKind::alphanumeric, folder());
    ASSERT_EQ(heard.size(), 4u);
    // The pages must come in tone order: index 0 to 3 is both the place in the file and the
    // function expected, tones A to D in the log's text.
    for (int tone = 0; tone < 4; ++tone) {
      EXPECT_EQ(heard[tone].address, address);
      EXPECT_EQ(heard[tone].function, tone);
      // The time comes from the running clock, so only its shape is checked, as in "TEST 100
      // 0000000001 14:05<EOT>". The expression must match the whole text, so anything extra fails.
      EXPECT_THAT(heard[tone].text, MatchesRegex("TEST " + std::to_string(address) + " " + serial +
                                                 " [0-2][0-9]:[0-5][0-9](<EOT>)+"));
    }
  }
  const std::vector<nlohmann::json> records = loggedRecords("");
  // Two pagers give WRITE, PAGE, WRITE, PAGE, so index 1 is the first pager's page and index 3 the
  // second's.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["kind"], "WRITE");
  EXPECT_EQ(records[1]["kind"], "PAGE");
  EXPECT_EQ(
      records[1]["outcome"],
      "test page sent to address 100 (A, B, C, D) at 1200 bit/s, normal polarity: pages/0000000001.wav");
  EXPECT_EQ(records[1]["serial"], "0000000001");
  EXPECT_EQ(records[3]["address"][0], 101);
  EXPECT_EQ(loggedRecords("--kind page").size(), 2u);
  EXPECT_EQ(loggedRecords("--outcome failed").size(), 0u);
}

TEST_F(PagerctlTestPage, APageThatCannotBeSentIsAWarningAndTheWriteStaysVerified) {
  // A folder that already has the page's file name makes the save fail even for root, whom
  // permissions would not stop.
  std::filesystem::create_directory(folder() / "pages" / "0000000001.wav");
  const Outcome written = pagerctl("write in.sav --simulator=pager.flash -q --test-page -o pages");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_THAT(written.out, HasSubstr("Write OK!!!"));
  EXPECT_EQ(written.err,
            "pagerctl: warning: test page not sent: Cannot write \"pages/0000000001.wav\": a folder, not a "
            "WAV file\n");
  const std::vector<nlohmann::json> records = loggedRecords("");
  // Only the WRITE is recorded; the page that was not sent leaves no record of its own.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["outcome"], "Write OK!!!");
  EXPECT_EQ(settingsOf("in.sav").address.address[0], 100u);
}

TEST_F(PagerctlTestPage, AnOutputOrSettingsNoPageCanUseRefuseTheRunBeforeAnyPagerIsTouched) {
  std::ofstream(folder() / "pages.txt") << "";
  struct Case {
    std::string options;
    std::string message;
  };
  // The position in the text message counts characters from 1, not bytes: in "café" the two bytes
  // of the last letter are one character, at position 4. The last two rows use options that mean
  // nothing without --test-page.
  const Case cases[] = {
      {"--test-page", "pagerctl: nothing written: --test-page: choose where the pages go: -o DIR\n"},
      {"--test-page -o missing",
       "pagerctl: nothing written: -o missing: not a folder, which --test-page needs\n"},
      {"--test-page -o pages.txt",
       "pagerctl: nothing written: -o pages.txt: not a folder, which --test-page needs\n"},
      {"--test-page -o pages --test-page-text caf\xC3\xA9",
       "pagerctl: nothing written: --test-page: address.address[0] (100) tone A (alphanumeric): the text's "
       "character "
       "'\xC3\xA9' at position 4 is not a 7-bit character\n"},
      {"-o pages", "pagerctl: --output requires --test-page (see pagerctl --help)\n"},
      {"--test-page-text hi", "pagerctl: --test-page-text requires --test-page (see pagerctl --help)\n"},
  };
  for (const Case& c : cases) {
    const Outcome written = pagerctl("write in.sav --simulator=pager.flash -q " + c.options);
    EXPECT_EQ(written.status, 2) << c.options;
    EXPECT_EQ(written.err, c.message);
    // A pager.flash left by one case would also fail the cases after it, since nothing removes it
    // in between.
    EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash")) << c.options;
  }
  // TIME shows that the listing was printed, so the absence of WRITE cannot come from empty
  // output.
  EXPECT_THAT(pagerctl("log").out, AllOf(HasSubstr("TIME"), ::testing::Not(HasSubstr("WRITE"))));
}

}  // namespace
}  // namespace pager
