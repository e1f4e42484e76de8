#include "link/Pauses.h"

#include <sys/prctl.h>

#include <thread>

namespace pager {

namespace {

// Lets the other hardware thread of the core run while this one waits for the clock.
inline void relaxWhileSpinning() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

void SleepingPauses::pause(std::chrono::milliseconds duration) {
  // The kernel may let a sleeping thread overrun by its timer slack, 50 us unless told
  // otherwise, on top of its wake-up latency.
  [[maybe_unused]] thread_local const bool preciseTimers =
      ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  // Both the sleep and the spin run on the steady clock from one start, so a pause ends at its
  // deadline and never before, whatever the wall clock does.
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + duration;
  const auto wakeUp = until - kSpinMargin;
  while (Clock::now() < wakeUp) std::this_thread::sleep_until(wakeUp);
  while (Clock::now() < until) relaxWhileSpinning();
}

}  // namespace pager
