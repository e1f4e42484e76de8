/*
 * Checks the text of a whole-number option against its range and rewrites it in place, so that the
 * conversion that follows sees plain decimal: "007" goes on as "7".
 */
#include "cli/NumberOption.h"

#include "image/SettingValues.h"

namespace pager::cli {

CLI::Validator numberIn(NumberSpec range) {
  return CLI::Validator(
      [range](std::string& text) -> std::string {
        const NumberReading reading = readDecimalNumber(text, range);
        if (reading.fault == NumberFault::notInteger) return "expected an integer, found \"" + text + "\"";
        if (reading.fault == NumberFault::outOfRange) return outOfRangeMessage(text, range);
        text = std::to_string(reading.number);
        return {};
      },
      "");
}

}  // namespace pager::cli
