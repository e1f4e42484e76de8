#include "link/Pauses.h"

#include <sys/prctl.h>

#include <thread>

namespace pager {

void SleepingPauses::pause(std::chrono::milliseconds duration) {
  // The kernel may let a sleeping thread overrun by its timer slack, 50 us unless told
  // otherwise; over the thousand 1 ms pauses of a WRITE that adds up to several percent.
  [[maybe_unused]] thread_local const bool preciseTimers =
      ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  // sleep_until on the steady clock: no drift from early wake-ups, no busy waiting.
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

}  // namespace pager
