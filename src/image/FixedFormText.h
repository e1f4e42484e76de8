#pragma once
// Texts the pager reads in one fixed form: the receive frequency, a key-set ID, the handwrite
// password, the serial number. The codec stores whatever bytes such a setting holds; the settings document
// takes a text for it only in its form.

#include <optional>
#include <string>
#include <string_view>

namespace pager {

enum class FixedForm {
  none,          // any text
  frequency,     // MHz as ddd.dddd from 021.4000; "" or "00000000" for none
  keySetId,      // up to four hexadecimal digits, either case
  fourDigits,    // four decimal digits
  serialNumber,  // up to ten decimal digits
};

// Whether `text` follows `pattern` character by character: "d" stands for a decimal digit,
// "x" for a hexadecimal digit of either case, any other character for itself.
bool matchesPattern(std::string_view text, std::string_view pattern);

// `text` as its setting keeps it (a key-set ID in capitals) when it is in `form`; nothing when
// it is not.
std::optional<std::string> fixedFormText(FixedForm form, std::string_view text);

// Whether `text` is the start of a text in `form`, as an edit holds it while it is typed: "15"
// may become a frequency, "019" may not.
bool startsFixedForm(FixedForm form, std::string_view text);

// The text in `form` that `text` stands for when only trailing zeros of the form are left off, as
// a technician types a frequency: "152.7" and "152" are the frequency "152.7000" and "152.0000".
// Nothing when `text` stands for no such text, or is whole already; no other form leaves out
// digits, since "135" and "0135" are two passwords.
std::optional<std::string> completedFixedForm(FixedForm form, std::string_view text);

// Whether `text` is a serial number written out to all its ten digits, as pagerctl write's --serial
// and an order manifest take one: "42" and "0000000042" would otherwise be one pager's number
// under two names, and slip past a check that no number is handed out twice.
bool wholeSerialNumber(std::string_view text);

// What `form` takes, in words, for messages and the reference: "four digits".
std::string fixedFormName(FixedForm form);

}  // namespace pager
