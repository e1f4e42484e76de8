/*
 * Turns a local time, exact to the minute, into fixed-width text and back, refusing text of
 * another shape before reading numbers.
 */
#include "document/Stamp.h"

#include <cstdio>

#include "image/FixedFormText.h"

namespace pager {

namespace {

// Checks no character itself, so callers must pass digits: "07" gives 0, then 7.
int number(std::string_view text, std::size_t offset, std::size_t length) {
  int value = 0;
  for (const char c : text.substr(offset, length)) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<LocalTime> parseStamp(std::string_view text) {
  if (!matchesPattern(text, "dddd-dd-ddTdd:dd")) return std::nullopt;
  const LocalTime time{number(text, 0, 4), number(text, 5, 2), number(text, 8, 2), number(text, 11, 2),
                       number(text, 14, 2)};
  if (!isStampTime(time)) return std::nullopt;
  return time;
}

std::string formatStamp(const LocalTime& time) {
  char text[32];
  // Zero padding keeps each field at the offset parseStamp reads: month 3 becomes "03".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute);
  return text;
}

}  // namespace pager
