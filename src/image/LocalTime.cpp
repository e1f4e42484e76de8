/*
 * Reads the system clock as local calendar fields.
 */
#include "image/LocalTime.h"

#include <ctime>

namespace pager {

LocalTime SystemLocalTime::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

}  // namespace pager
