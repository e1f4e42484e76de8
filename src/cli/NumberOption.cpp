#include "cli/NumberOption.h"

#include <charconv>
#include <cstdint>

namespace pager::cli {

CLI::Validator numberIn(NumberSpec range) {
  return CLI::Validator(
      [range](std::string& text) -> std::string {
        std::int64_t number = 0;
        const char* const end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, number);
        if (error == std::errc::invalid_argument || stop != end)
          return "expected an integer, found \"" + text + "\"";
        if (error == std::errc::result_out_of_range || number < range.min || number > range.max) {
          return text + " is out of range " + std::to_string(range.min) + ".." + std::to_string(range.max);
        }
        text = std::to_string(number);
        return {};
      },
      "");
}

}  // namespace pager::cli
