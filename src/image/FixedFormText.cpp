/*
 * Checks, completes and describes the texts of fixed-form settings by comparing them with short
 * character patterns. One character test serves the whole match, and a whole match against a
 * shortened pattern serves texts still being typed. Frequencies need more than their pattern,
 * having a lower limit and two spellings for none, so they go through helpers of their own. The
 * functions keep no state between calls; a text that does not fit gives an empty optional or
 * false.
 */
#include "image/FixedFormText.h"

#include <algorithm>
#include <cctype>

namespace pager {

namespace {

// Below the intermediate frequency of 21.4 MHz the channel word wraps around (FunctionBlock.cpp).
// Texts of the form ddd.dddd compare as their frequencies do.
constexpr std::string_view kFrequencyPattern = "ddd.dddd";
constexpr std::string_view kLowestFrequency = "021.4000";
constexpr std::string_view kHighestFrequency = "999.9999";
// The text an image holds when no frequency was given: the empty text padded with "0".
constexpr std::string_view kNoFrequency = "00000000";
constexpr std::string_view kKeySetIdPattern = "xxxx";
constexpr std::string_view kFourDigitsPattern = "dddd";
constexpr std::string_view kSerialNumberPattern = "dddddddddd";

bool matches(char c, char pattern) {
  // A plain char may be negative for bytes from 0x80 up, which isdigit and isxdigit must not be
  // given.
  const auto byte = static_cast<unsigned char>(c);
  if (pattern == 'd') return std::isdigit(byte) != 0;
  if (pattern == 'x') return std::isxdigit(byte) != 0;
  return c == pattern;
}

bool isFrequency(std::string_view text) {
  if (text.empty() || text == kNoFrequency) return true;
  // The pattern must hold first: comparing as text ranks numbers correctly only when digits and
  // point stand in the same places.
  return matchesPattern(text, kFrequencyPattern) && text >= kLowestFrequency;
}

// Up to the pattern's length, each character as the pattern asks.
bool matchesPatternStart(std::string_view text, std::string_view pattern) {
  // An empty text passes as the start of any pattern.
  return text.size() <= pattern.size() && matchesPattern(text, pattern.substr(0, text.size()));
}

// The highest frequency that starts with `text`, a start of the pattern.
std::string highestFrequencyFrom(std::string_view text) {
  std::string highest(text);
  for (std::size_t i = text.size(); i < kFrequencyPattern.size(); ++i)
    highest += kFrequencyPattern[i] == 'd' ? '9' : kFrequencyPattern[i];
  return highest;
}

}  // namespace

bool matchesPattern(std::string_view text, std::string_view pattern) {
  // The size test also keeps std::equal from reading past the end of a shorter pattern.
  return text.size() == pattern.size() && std::equal(text.begin(), text.end(), pattern.begin(), matches);
}

std::optional<std::string> fixedFormText(FixedForm form, std::string_view text) {
  switch (form) {
    case FixedForm::none:
      return std::string(text);
    case FixedForm::frequency:
      if (!isFrequency(text)) return std::nullopt;
      return std::string(text);
    case FixedForm::keySetId: {
      if (!matchesPatternStart(text, kKeySetIdPattern)) return std::nullopt;
      std::string id(text);
      std::transform(id.begin(), id.end(), id.begin(),
                     [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
      return id;
    }
    case FixedForm::fourDigits:
      // Unlike the ID and the serial number, a short or empty text is refused here.
      if (!matchesPattern(text, kFourDigitsPattern)) return std::nullopt;
      return std::string(text);
    case FixedForm::serialNumber:
      if (!matchesPatternStart(text, kSerialNumberPattern)) return std::nullopt;
      return std::string(text);
  }
  return std::nullopt;
}

std::optional<std::string> completedFixedForm(FixedForm form, std::string_view text) {
  constexpr std::size_t kWholeMegahertz = 3;  // "ddd" before the point
  if (form != FixedForm::frequency || text.size() < kWholeMegahertz ||
      text.size() >= kFrequencyPattern.size() || !matchesPatternStart(text, kFrequencyPattern))
    return std::nullopt;
  std::string completed(text);
  // Without the point, "152" would be filled up to "15200000" instead of "152.0000".
  if (completed.size() == kWholeMegahertz) completed += '.';
  completed.resize(kFrequencyPattern.size(), '0');
  // Filling up can still land below the limit: "021" becomes "021.0000" and is refused.
  if (!isFrequency(completed)) return std::nullopt;
  return completed;
}

bool wholeSerialNumber(std::string_view text) { return matchesPattern(text, kSerialNumberPattern); }

bool startsFixedForm(FixedForm form, std::string_view text) {
  switch (form) {
    case FixedForm::none:
      return true;
    case FixedForm::frequency:
      // "0000" breaks the pattern at the point but can still grow into "00000000". Otherwise the
      // highest possible ending decides: "02" reaches "029.9999" and passes, "019" reaches
      // "019.9999" and fails.
      return kNoFrequency.starts_with(text) ||
             (matchesPatternStart(text, kFrequencyPattern) && highestFrequencyFrom(text) >= kLowestFrequency);
    case FixedForm::keySetId:
      return matchesPatternStart(text, kKeySetIdPattern);
    case FixedForm::fourDigits:
      return matchesPatternStart(text, kFourDigitsPattern);
    case FixedForm::serialNumber:
      return matchesPatternStart(text, kSerialNumberPattern);
  }
  return false;
}

std::string fixedFormName(FixedForm form) {
  switch (form) {
    case FixedForm::none:
      return "a text";
    case FixedForm::frequency:
      return "a frequency " + std::string(kFrequencyPattern) + " from " + std::string(kLowestFrequency) +
             " to " + std::string(kHighestFrequency) + " (MHz)";
    case FixedForm::keySetId:
      return "up to four hexadecimal digits";
    case FixedForm::fourDigits:
      return "four digits";
    case FixedForm::serialNumber:
      return "up to ten digits";
  }
  return {};
}

}  // namespace pager
