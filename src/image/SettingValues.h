#pragma once
// A setting's value as people write it, for every reader that takes one: the settings document,
// the command line's options, an order manifest, and the settings check's messages. So that a
// number or a text means the same, and a refusal reads the same, wherever it is written.

#include <cstdint>
#include <string>
#include <string_view>

#include "image/CodePage.h"
#include "image/FixedFormText.h"
#include "image/SettingsFields.h"

namespace pager {

enum class NumberFault { none, notInteger, outOfRange };

struct NumberReading {
  std::int64_t number = 0;
  NumberFault fault = NumberFault::none;
};

// A whole number in decimal: digits, with a leading '-' for a negative one, and nothing else (no
// sign '+', no spaces, no base prefix: "010" is ten), within `range`.
NumberReading readDecimalNumber(std::string_view text, NumberSpec range);

// "2097152 is out of range 0..2097151", the number as the reader quotes it.
std::string outOfRangeMessage(std::string_view number, NumberSpec range);

// "expected four digits, found \"135\"", the text as the reader quotes it.
std::string notInFormMessage(FixedForm form, std::string_view found);

// A UTF-8 text as a JSON string: in quotes, with quotes, backslashes and control characters
// escaped, so that a message quoting it stays one line.
std::string quotedText(std::string_view utf8);

// A text setting's code-page bytes from the UTF-8 that a document or a manifest gives: up to the
// first zero byte, as the image holds it, and as its setting keeps it when the text is in the
// setting's fixed form (a key-set ID in capitals). Characters the code page lacks are refused;
// whether the text fits and is in its form is left to the caller.
TextConversion settingTextBytes(std::string_view utf8, const CodePage& codePage, FixedForm form);

}  // namespace pager
