#pragma once

#include <optional>
#include <string_view>

#include "image/Clock.h"

namespace pager::cli {

// A clock whose time stands still, so that an encode writes a chosen stamp. Pauses are real.
class StampClock final : public Clock {
 public:
  explicit StampClock(const LocalTime& time) : time_(time) {}

  LocalTime now() const override { return time_; }
  void pause(std::chrono::milliseconds duration) override { system_.pause(duration); }

 private:
  LocalTime time_;
  SystemClock system_;
};

// YYYY-MM-DDTHH:MM as a local time the encode stamp can hold (years 2000 to 2255, a real date).
std::optional<LocalTime> parseStamp(std::string_view text);

}  // namespace pager::cli
