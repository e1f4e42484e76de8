#pragma once
// The pauses a transfer keeps between programmer packets. Tests record them instead of sleeping.

#include <chrono>

namespace pager {

class Pauses {
 public:
  virtual ~Pauses() = default;
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// Real pauses of the calling thread, never shorter than asked: each one is a minimum spacing the
// pager needs. They sleep until shortly before the end and spin the rest of the way, since a WRITE
// keeps a thousand 1 ms pauses and the kernel wakes a sleeper some tens of microseconds late.
class SleepingPauses final : public Pauses {
 public:
  // How long before its end a pause stops sleeping. Chosen from the wake-up overshoot of
  // sleeping until a 1 ms deadline (timer slack 1 ns) on a shared 2-core build machine under a
  // load of about 3, six runs of 2,000 sleeps: median 34-50 us, 90th percentile 53-63 us, 99th
  // 100-620 us, and a few sleeps of 2-9 ms a run when another process held the core. Above the
  // 90th percentile, each further microsecond of margin costs a WRITE about 1 ms of spinning and
  // saves it almost nothing: what is left is that rare preemption, which no margin absorbs. 100 us
  // clears the 90th percentile with room for a busier machine, for about 50 ms of CPU per WRITE.
  // bench/transfer_bench measures the overshoot again (BM_SleepOvershoot).
  static constexpr std::chrono::microseconds kSpinMargin{100};

  void pause(std::chrono::milliseconds duration) override;
};

}  // namespace pager
