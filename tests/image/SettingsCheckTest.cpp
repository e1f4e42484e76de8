// The settings check: what the pager keeps of the logo and message-head texts under each
// language, and every problem of a set of settings named at once.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "image/ImageCodec.h"
#include "image/SettingsCheck.h"

namespace pager {
namespace {

std::string times(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// The array starts zeroed, so a text shorter than the field is followed by zeros. std::copy checks
// no length, so `bytes` must not be longer than HeadText.
HeadText headText(const std::string& bytes) {
  HeadText text{};
  std::copy(bytes.begin(), bytes.end(), text.begin());
  return text;
}

// `problem` holds only the words after the field's name; the test puts "messageHeads.headText[9]:
// " in front before comparing.
struct HeadTextCase {
  std::uint8_t language;
  std::string text;
  std::optional<std::string> problem;  // nothing: the pager reads it back as written
};

TEST(SettingsCheckTest, HeadTextsMustFitTheirPackingForTheLanguage) {
  const std::string zhong = "\xD6\xD0";  // 中, both bytes above 0x7F
  // Under languages 0 and 1 a change between single-byte and double-byte text costs a shift byte,
  // and the cases fit while the packed text stays within 127 bytes. 126 letters take 1 + 126 =
  // 127. Of the mixed text, 25 groups of three make 75 bytes packed into 125, and one more "A"
  // with its shift reaches 127, so 76 bytes are kept. The literals after \xB0 and \x0F are split
  // because the letter that follows is a hexadecimal digit and would join the escape.
  const HeadTextCase cases[] = {
      {0, std::string(126, 'A'), std::nullopt},
      {0, std::string(127, 'A'), "127 bytes, of which the pager keeps only the first 126 under language 0"},
      {0, times(zhong, 63), std::nullopt},  // a shift byte and 126 bytes
      {0, times(zhong, 64), "128 bytes, of which the pager keeps only the first 126 under language 0"},
      {0, times("A" + zhong, 40), "120 bytes, of which the pager keeps only the first 76 under language 0"},
      {0, times("A" + zhong, 25), std::nullopt},  // five bytes for every three: 75 packed into 125
      {1, times("A" + zhong, 26), "78 bytes, of which the pager keeps only the first 76 under language 1"},
      {1,
       "\xB0"
       "A",
       std::nullopt},  // second byte below 0x80: shift 0x10
      {0, "x\x90\x40", "the pager reads it back otherwise from byte 1 on, under language 0"},
      {0, "\x8E\xA1", "the pager reads it back otherwise from byte 0 on, under language 0"},  // 0x0E
      // Other languages copy the bytes: all 128 fit, but shift codes do not come back.
      {2, times("A" + zhong, 42) + "AB", std::nullopt},
      {2, std::string(128, 'A'), std::nullopt},
      {13,
       "a\x0F"
       "b",
       "the pager reads it back otherwise from byte 1 on, under language 13"},
      {2, "", std::nullopt},
  };
  for (const HeadTextCase& c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.language) + ", " + std::to_string(c.text.size()) + " bytes");
    PagerSettings settings;
    // The language is a setting like the text itself; checkSettings takes both from the same
    // settings, so each case must set the two together.
    settings.function.language = c.language;
    settings.messageHeads.headText[9] = headText(c.text);
    const std::vector<SettingProblem> problems = checkSettings(settings);
    if (!c.problem) {
      // The message after << is evaluated only when the expectation fails, so front() is not
      // called on an empty vector.
      EXPECT_TRUE(problems.empty()) << describeProblem(problems.front());
      continue;
    }
    // Exactly one problem is allowed: a text that is both too long and altered must not be named
    // twice. ASSERT also leaves the test before problems[0] could be read from an empty vector.
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(describeProblem(problems[0]), "messageHeads.headText[9]: " + *c.problem);
  }
}

// What a head-text field may take: the bytes the pager gives back as written.
TEST(SettingsCheckTest, HeadTextBytesKeptAreThoseReadBackAsWritten) {
  const std::string zhong = "\xD6\xD0";
  // One shift byte and 63 characters of two bytes fill the 127 packed bytes, so the 64th character
  // is dropped whole: 126 of 128 bytes are kept.
  EXPECT_EQ(headTextBytesKept(times(zhong, 64), 0), 126U);
  EXPECT_EQ(headTextBytesKept(times(zhong, 64), 2), 128U);
  // 90 bytes go in; 25 groups give 75 bytes in 125 packed, and the next "A" with its shift makes
  // 76.
  EXPECT_EQ(headTextBytesKept(times("A" + zhong, 30), 1), 76U);
  // The count ends at the first byte that would come back changed, here the third, although the
  // text is far shorter than the field.
  EXPECT_EQ(headTextBytesKept("ab\x81\x40", 0), 2U);
  EXPECT_EQ(headTextBytesKept("ab", 0), 2U);
  // A text longer than the field is accepted here and counted up to the field's 128 bytes.
  EXPECT_EQ(headTextBytesKept(std::string(130, 'x'), 5), 128U);
}

TEST(SettingsCheckTest, LogoTextMustComeBackFromItsPlace) {
  // The same pair \x81\x41 passes under language 0 and fails under language 1, so the language
  // decides and not the bytes alone. A half character in the twentieth place is lost, which leaves
  // 19 bytes. At 21 bytes the plain length limit is reported instead of the packing.
  const struct {
    std::uint8_t language;
    std::string logo;
    std::optional<std::string> problem;
  } cases[] = {
      {1, "\xC7\xD1\xB1\xDB", std::nullopt},  // both bytes of each character above 0x7F
      {1, "A\xC7\xD1 ", std::nullopt},
      {1, "\x81\x41", "the pager reads it back otherwise from byte 0 on, under language 1"},
      {1, std::string(19, 'a') + "\xC7",
       "20 bytes, of which the pager keeps only the first 19 under language 1"},
      {0, "\x81\x41", std::nullopt},
      {2, std::string(20, 'L'), std::nullopt},
      {2, std::string(21, 'L'), "21 bytes, at most 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.language) + ": " + c.logo);
    PagerSettings settings;
    settings.function.language = c.language;
    settings.function.logoText = c.logo;
    const std::vector<SettingProblem> problems = checkSettings(settings);
    if (!c.problem) {
      EXPECT_TRUE(problems.empty()) << describeProblem(problems.front());
      continue;
    }
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(describeProblem(problems[0]), "function.logoText: " + *c.problem);
  }
}

TEST(SettingsCheckTest, NamesEveryProblemInTheOrderOfTheFields) {
  PagerSettings settings;
  // The untouched settings must pass first; otherwise the list below could hold problems that the
  // assignments did not cause.
  EXPECT_TRUE(checkSettings(settings).empty()) << "the initial settings may be written";
  settings.function.frequency = "abc";
  settings.function.lcdContrast = -2;
  // One above the highest address, 2097151. The contrast of -2 and the name of 43 bytes likewise
  // lie just one step outside their limits.
  settings.address.address[3] = 2097152;
  settings.messageHeads.enable[0] = 2;
  // Table 9 is spoiled before table 0, yet table 0 is expected first: the order follows the
  // fields, not the assignments. The byte \xFF is not printable text, so the description shows it
  // in hexadecimal form.
  settings.keySets.tables[9].rows[39].id = "\xFF";
  settings.keySets.tables[0].rows[0].tableName = std::string(43, 'n');
  std::vector<std::string> described;
  for (const SettingProblem& problem : checkSettings(settings)) described.push_back(describeProblem(problem));
  EXPECT_EQ(
      described,
      (std::vector<std::string>{
          R"(function.frequency: expected a frequency ddd.dddd from 021.4000 to 999.9999 (MHz), found "abc")",
          "function.lcdContrast: -2 is out of range -1..255",
          "address.address[3]: 2097152 is out of range 0..2097151",
          "messageHeads.enable[0]: 2 is out of range 0..1",
          "keySets[0][0].tableName: 43 bytes, at most 42",
          R"(keySets[9][39].id: expected up to four hexadecimal digits, found {"hex": "FF"})",
      }));
}

TEST(SettingsCheckTest, ProblemsCarryWhatAnotherLanguageNeedsToSayThem) {
  PagerSettings settings;
  // Three characters with a quote among them break the four-digit form, and also show that `found`
  // arrives quoted with the inner quote escaped.
  settings.function.handwritePassword = "1\"3";
  settings.address.address[0] = 3000000;
  settings.messageHeads.headText[0] = headText(std::string(127, 'A'));
  const std::vector<SettingProblem> problems = checkSettings(settings);
  ASSERT_EQ(problems.size(), 3U);
  EXPECT_EQ(problems[0].kind, ProblemKind::notInForm);
  EXPECT_EQ(problems[0].form, FixedForm::fourDigits);
  EXPECT_EQ(problems[0].found, R"("1\"3")");
  EXPECT_EQ(problems[1].kind, ProblemKind::outOfRange);
  EXPECT_EQ(problems[1].number, 3000000);
  EXPECT_EQ(problems[1].range.max, 2097151);
  EXPECT_EQ(problems[2].kind, ProblemKind::cutByPacking);
  EXPECT_EQ(problems[2].bytes, 127U);
  EXPECT_EQ(problems[2].limit, 126U);
  // The test sets no language, so this is the initial one; the problem carries it because the
  // limit of 126 depends on it.
  EXPECT_EQ(problems[2].language, 0);
}

// Whatever the check lets through comes back from the pager as it was written: random texts,
// rich in shift codes, end bytes and double-byte halves, under every language, through the
// encoder and the decoders.
TEST(SettingsCheckTest, WhatItLetsThroughReadsBackAsWritten) {
  // A fixed seed with plain remainders gives the same texts on every run and standard library, so
  // a failing round can be repeated by its number.
  std::mt19937 random(20261217);
  const std::string alphabet("A 0\x0E\x0F\x10\x01\x04\x05\x7F\x80\x81\x40\xD6\xD0\xB0\xFF\x8E\xA1", 18);
  // The length runs from 0 to maxLength inclusive, so the empty text is also tried.
  const auto text = [&](std::size_t maxLength) {
    std::string bytes(random() % (maxLength + 1), ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    return bytes;
  };
  int letThrough = 0;
  for (int round = 0; round < 3000; ++round) {
    PagerSettings settings;
    settings.function.language = static_cast<std::uint8_t>(random() % 14);
    // One byte more than a logo may have, so that some rounds must be refused for length alone.
    settings.function.logoText = text(21);
    const auto entry = static_cast<std::size_t>(random() % kHeadCount);
    // The longer a random text is, the likelier it holds something the check refuses; the shorter
    // texts of the even rounds keep enough of them passing, while the odd rounds reach the full
    // field.
    settings.messageHeads.headText[entry] = headText(text(round % 2 == 0 ? 40 : kHeadTextSize));
    if (!checkSettings(settings).empty()) continue;
    ++letThrough;
    // The encoder works on a copy, so the values compared below are those that were checked,
    // whatever happens to its argument.
    PagerSettings written = settings;
    ConfigImage image;
    encodeImage(written, image, FixedLocalTime(LocalTime{}));
    PagerSettings read;
    decodeSettings(image, read);
    // The decoder gives the logo back filled up with spaces to 20 bytes, so a logo "A0" is
    // expected as "A0" and 18 spaces.
    std::string logo = std::string(settings.function.logoText.c_str());
    logo.resize(20, ' ');
    EXPECT_EQ(read.function.logoText, logo) << "round " << round;
    EXPECT_EQ(read.messageHeads.headText[entry], settings.messageHeads.headText[entry]) << "round " << round;
  }
  // Refused texts are skipped, so a check that refused nearly everything would pass the loop
  // without comparing anything; this bound rules that out.
  EXPECT_GT(letThrough, 100) << "some of the texts should be fine";
}

}  // namespace
}  // namespace pager
