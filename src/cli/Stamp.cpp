/*
 * Parses a build stamp in two stages: the shape of the text is checked first, then the ranges of
 * its numbers. The digit conversion relies on that order, as it does no checking of its own.
 */
#include "cli/Stamp.h"

#include <cctype>
#include <chrono>

namespace pager::cli {

namespace {

constexpr std::string_view kStampPattern = "dddd-dd-ddTdd:dd";

// The equal length makes indexing both strings with one `i` valid, and refuses trailing text such
// as seconds.
bool matchesPattern(std::string_view text) {
  if (text.size() != kStampPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kStampPattern[i] == 'd' ? !digit : text[i] != kStampPattern[i]) return false;
  }
  return true;
}

// Needs digits throughout the range: '0' and '7' give 0 * 10 + 7 = 7.
int number(std::string_view text, std::size_t offset, std::size_t length) {
  int value = 0;
  for (const char c : text.substr(offset, length)) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<LocalTime> parseStamp(std::string_view text) {
  if (!matchesPattern(text)) return std::nullopt;
  const LocalTime time{number(text, 0, 4), number(text, 5, 2), number(text, 8, 2), number(text, 11, 2),
                       number(text, 14, 2)};
  // The stamp holds the year as year - 2000 in one byte.
  const bool yearFits = time.year >= 2000 && time.year <= 2255;
  const std::chrono::year_month_day date{std::chrono::year(time.year), std::chrono::month(time.month),
                                         std::chrono::day(time.day)};
  // The date check knows month lengths and leap years, so 2023-02-29 is refused while 2024-02-29
  // passes.
  if (!yearFits || !date.ok() || time.hour > 23 || time.minute > 59) return std::nullopt;
  return time;
}

}  // namespace pager::cli
