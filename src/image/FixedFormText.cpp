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

bool isFrequency(std::string_view text) {
  if (text.empty() || text == kNoFrequency) return true;
  return matchesPattern(text, kFrequencyPattern) && text >= kLowestFrequency;
}

bool matches(char c, char pattern) {
  const auto byte = static_cast<unsigned char>(c);
  if (pattern == 'd') return std::isdigit(byte) != 0;
  if (pattern == 'x') return std::isxdigit(byte) != 0;
  return c == pattern;
}

}  // namespace

bool matchesPattern(std::string_view text, std::string_view pattern) {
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
      if (text.size() > kKeySetIdPattern.size() ||
          !matchesPattern(text, kKeySetIdPattern.substr(0, text.size())))
        return std::nullopt;
      std::string id(text);
      std::transform(id.begin(), id.end(), id.begin(),
                     [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
      return id;
    }
    case FixedForm::fourDigits:
      if (!matchesPattern(text, "dddd")) return std::nullopt;
      return std::string(text);
  }
  return std::nullopt;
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
  }
  return {};
}

}  // namespace pager
