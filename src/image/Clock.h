#pragma once
// Time as the codec and the transfers see it: the local date and time for the encode stamp,
// and the pauses between programmer packets. Tests replace it to fix the stamp and to record
// pauses instead of sleeping.

#include <chrono>

namespace pager {

struct LocalTime {
  int year = 2000;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// The machine's local time and real sleeps.
class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
  void pause(std::chrono::milliseconds duration) override;
};

}  // namespace pager
