/*
 * Reads and words setting values: numbers from decimal text, refusal messages, quoted strings and
 * code-page bytes. Reading faults come back in the result, so callers must look at them before
 * they use the number or text.
 */
#include "image/SettingValues.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "image/HexText.h"

namespace pager {

NumberReading readDecimalNumber(std::string_view text, NumberSpec range) {
  NumberReading reading;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, reading.number);
  // Form is judged before range: too many digits for 64 bits still end at stop == end and count as
  // outOfRange, with number left 0, while "12x" is notInteger.
  if (error == std::errc::invalid_argument || stop != end) {
    reading.fault = NumberFault::notInteger;
  } else if (error == std::errc::result_out_of_range || reading.number < range.min ||
             reading.number > range.max) {
    reading.fault = NumberFault::outOfRange;
  }
  return reading;
}

std::string outOfRangeMessage(std::string_view number, NumberSpec range) {
  return std::string(number) + " is out of range " + std::to_string(range.min) + ".." +
         std::to_string(range.max);
}

std::string notInFormMessage(FixedForm form, std::string_view found) {
  return "expected " + fixedFormName(form) + ", found " + std::string(found);
}

std::string quotedText(std::string_view utf8) {
  std::string text = "\"";
  // The cast below matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
  // escaped as control characters.
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      text += "\\u" + hexDigits(static_cast<unsigned char>(c), 4);
    } else {
      text += c;
    }
  }
  return text + "\"";
}

TextConversion settingTextBytes(std::string_view utf8, const CodePage& codePage, FixedForm form) {
  if (utf8.empty()) return {};  // most rows of a key set have no name: no converter to open
  TextConversion bytes = codePage.fromUtf8(utf8);
  if (!bytes.ok()) return bytes;
  std::string& text = bytes.text;
  text.resize(static_cast<std::size_t>(std::find(text.begin(), text.end(), '\0') - text.begin()));
  // A text not in its form stays as it is, for the caller to judge.
  if (std::optional<std::string> fixed = fixedFormText(form, text)) text = std::move(*fixed);
  return bytes;
}

}  // namespace pager
