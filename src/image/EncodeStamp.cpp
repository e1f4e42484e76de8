/*
 * Builds the seven stamp bytes from a local time, checks and reads them back, and copies them to
 * and from the header page. Making and copying a stamp check nothing; only stampTime and
 * isStampTime judge one.
 */
#include "image/EncodeStamp.h"

#include <algorithm>
#include <chrono>

#include "image/ByteField.h"

namespace pager {

namespace {

constexpr std::uint8_t kFirstMarker = 0xA5;
constexpr std::uint8_t kLastMarker = 0x52;
constexpr int kFirstYear = 2000;
constexpr int kLastYear = kFirstYear + 255;

std::uint8_t stampByte(int value) { return low8(static_cast<std::uint32_t>(value)); }

}  // namespace

bool isStampTime(const LocalTime& time) {
  // The calendar type knows month lengths and leap years, so 29 February passes for 2024 and fails
  // for 2023.
  const std::chrono::year_month_day date{std::chrono::year(time.year),
                                         std::chrono::month(static_cast<unsigned>(time.month)),
                                         std::chrono::day(static_cast<unsigned>(time.day))};
  return time.year >= kFirstYear && time.year <= kLastYear && date.ok() && time.hour >= 0 &&
         time.hour <= 23 && time.minute >= 0 && time.minute <= 59;
}

// A caller that needs a readable stamp checks isStampTime first: year 2256 would be kept as 256
// mod 256 = 0 and read back as 2000.
EncodeStamp stampAt(const LocalTime& time) {
  return {kFirstMarker,
          stampByte(time.year - kFirstYear),
          stampByte(time.month),
          stampByte(time.day),
          stampByte(time.hour),
          stampByte(time.minute),
          kLastMarker};
}

std::optional<LocalTime> stampTime(const EncodeStamp& stamp) {
  const LocalTime time{kFirstYear + stamp[1], stamp[2], stamp[3], stamp[4], stamp[5]};
  if (stamp.front() != kFirstMarker || stamp.back() != kLastMarker || !isStampTime(time)) return std::nullopt;
  return time;
}

EncodeStamp readEncodeStamp(const ConfigImage& image) {
  EncodeStamp stamp;
  const auto bytes = image.region(encodeStampBytes);
  // The region and the array take their size from encodeStampBytes, so the copy fills the stamp
  // exactly.
  std::copy(bytes.begin(), bytes.end(), stamp.begin());
  return stamp;
}

void writeEncodeStamp(const EncodeStamp& stamp, ConfigImage& image) {
  std::copy(stamp.begin(), stamp.end(), image.region(encodeStampBytes).begin());
}

}  // namespace pager
