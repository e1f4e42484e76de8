#pragma once
// The local date and time the encoder stamps into the header page. The stamp comes from a
// LocalTimeSource, so pagerctl --stamp and the tests can fix it.

namespace pager {

struct LocalTime {
  int year = 2000;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
};

class LocalTimeSource {
 public:
  virtual ~LocalTimeSource() = default;
  virtual LocalTime now() const = 0;
};

// The machine's local time.
class SystemLocalTime final : public LocalTimeSource {
 public:
  LocalTime now() const override;
};

// A time that stands still.
class FixedLocalTime final : public LocalTimeSource {
 public:
  explicit FixedLocalTime(const LocalTime& time) : time_(time) {}
  LocalTime now() const override { return time_; }

 private:
  LocalTime time_;
};

}  // namespace pager
