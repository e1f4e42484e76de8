// The forms of the frequency, a key-set ID and the handwrite password, at their edges.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "image/FixedFormText.h"

namespace pager {
namespace {

// Runs three tables of texts through fixedFormText, startsFixedForm and completedFixedForm, and
// compares each answer with the one its row names. The first judges a whole text, the second a
// text still being typed and the third a text left short, so the same text can get different
// answers: "152.825" is refused as a whole, yet accepted as a start. The tables share no state,
// and each check carries its form's name and text as a trace, so a failure points to its row.
struct FormCase {
  FixedForm form;
  const char* text;
  // Can differ from the text given: "a" is kept as "A". An empty string here is a kept text, not a
  // refusal, so an empty frequency yields "" while empty four digits yield nothing.
  std::optional<std::string> kept;  // nothing: not in the form
};

TEST(FixedFormTextTest, KeepsTextsInTheirFormAndRefusesOthers) {
  // The frequency rows pin the lowest value, 021.4000 kept and 021.3999 refused, with one
  // exception: eight zeros without a point are kept, though 000.0000 is not. Key-set IDs and
  // serial numbers may be shorter than their four and ten characters and are not padded.
  const FormCase cases[] = {
      {FixedForm::frequency, "152.8250", "152.8250"},
      {FixedForm::frequency, "021.4000", "021.4000"},
      {FixedForm::frequency, "999.9999", "999.9999"},
      {FixedForm::frequency, "", ""},
      {FixedForm::frequency, "00000000", "00000000"},
      {FixedForm::frequency, "021.3999", std::nullopt},
      {FixedForm::frequency, "000.0000", std::nullopt},
      {FixedForm::frequency, "152.825", std::nullopt},
      {FixedForm::frequency, "152.82500", std::nullopt},
      {FixedForm::frequency, "152,8250", std::nullopt},
      {FixedForm::frequency, "1528.250", std::nullopt},
      {FixedForm::frequency, "+52.8250", std::nullopt},
      {FixedForm::keySetId, "", ""},
      {FixedForm::keySetId, "a", "A"},
      {FixedForm::keySetId, "12ab", "12AB"},
      {FixedForm::keySetId, "F0F0", "F0F0"},
      {FixedForm::keySetId, "12345", std::nullopt},
      {FixedForm::keySetId, "12G4", std::nullopt},
      {FixedForm::keySetId, "0x12", std::nullopt},
      {FixedForm::keySetId, " 12", std::nullopt},
      {FixedForm::fourDigits, "0000", "0000"},
      {FixedForm::fourDigits, "9876", "9876"},
      {FixedForm::fourDigits, "", std::nullopt},
      {FixedForm::fourDigits, "123", std::nullopt},
      {FixedForm::fourDigits, "12345", std::nullopt},
      {FixedForm::fourDigits, "12a4", std::nullopt},
      {FixedForm::serialNumber, "", ""},
      {FixedForm::serialNumber, "0000000001", "0000000001"},
      {FixedForm::serialNumber, "42", "42"},
      {FixedForm::serialNumber, "10000000000", std::nullopt},
      {FixedForm::serialNumber, "12-34", std::nullopt},
      {FixedForm::none, "any \xFF text", "any \xFF text"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(std::string(fixedFormName(c.form)) + ": \"" + c.text + "\"");
    // Both sides are optionals, so a refused row passes only on nothing; an empty string in its
    // place would fail.
    EXPECT_EQ(fixedFormText(c.form, c.text), c.kept);
  }
}

// While a text is typed: the starts of texts in the form, and nothing that cannot become one.
TEST(FixedFormTextTest, TellsTheStartsOfTextsInTheirForm) {
  const struct {
    FixedForm form;
    const char* text;
    // Looks ahead to what the text can still become: "02" may grow into 021.4000, but "019" stays
    // below it whatever follows, and "021.3" reaches 021.3999 at most. "0000" has no point after
    // three digits, so it is a start only through 00000000.
    bool starts;
  } cases[] = {
      {FixedForm::frequency, "", true},
      {FixedForm::frequency, "1", true},
      {FixedForm::frequency, "15", true},
      {FixedForm::frequency, "152.", true},
      {FixedForm::frequency, "152.825", true},
      {FixedForm::frequency, "152.8250", true},
      {FixedForm::frequency, "02", true},
      {FixedForm::frequency, "021.4", true},
      {FixedForm::frequency, "0000", true},
      {FixedForm::frequency, "00000000", true},
      {FixedForm::frequency, "019", false},
      {FixedForm::frequency, "021.3", false},
      {FixedForm::frequency, "1528", false},
      {FixedForm::frequency, "15x", false},
      {FixedForm::frequency, "152.82500", false},
      {FixedForm::keySetId, "1a", true},
      {FixedForm::keySetId, "1aB2", true},
      {FixedForm::keySetId, "1aB2C", false},
      {FixedForm::keySetId, "g", false},
      {FixedForm::fourDigits, "", true},
      {FixedForm::fourDigits, "135", true},
      {FixedForm::fourDigits, "13a", false},
      {FixedForm::fourDigits, "12345", false},
      {FixedForm::serialNumber, "0123456789", true},
      {FixedForm::serialNumber, "01234567890", false},
      {FixedForm::none, "\xFF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fixedFormName(c.form) + ": \"" + c.text + "\"");
    EXPECT_EQ(startsFixedForm(c.form, c.text), c.starts);
  }
}

// A frequency typed without its trailing zeros stands for the whole one; nothing else is
// completed, and nothing that would not be a frequency.
TEST(FixedFormTextTest, CompletesAFrequencyLeftWithoutItsTrailingZeros) {
  const struct {
    FixedForm form;
    const char* text;
    // Nothing covers two cases: a text already whole, such as "152.8250", and one that zeros
    // cannot make valid. "021.3" would become 021.3000, below the lowest frequency, and "15" lacks
    // its third digit before the point.
    std::optional<std::string> completed;
  } cases[] = {
      {FixedForm::frequency, "152.7", "152.7000"},      {FixedForm::frequency, "152.", "152.0000"},
      {FixedForm::frequency, "152", "152.0000"},        {FixedForm::frequency, "021.4", "021.4000"},
      {FixedForm::frequency, "152.8250", std::nullopt}, {FixedForm::frequency, "15", std::nullopt},
      {FixedForm::frequency, "", std::nullopt},         {FixedForm::frequency, "000", std::nullopt},
      {FixedForm::frequency, "021.3", std::nullopt},    {FixedForm::frequency, "15x.7", std::nullopt},
      {FixedForm::fourDigits, "135", std::nullopt},     {FixedForm::serialNumber, "42", std::nullopt},
      {FixedForm::keySetId, "1A", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fixedFormName(c.form) + ": \"" + c.text + "\"");
    EXPECT_EQ(completedFixedForm(c.form, c.text), c.completed);
  }
}

}  // namespace
}  // namespace pager
