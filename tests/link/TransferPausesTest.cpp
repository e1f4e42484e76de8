// The pauses pagerctl and pagerprog give their transfers: the tests may have them skipped on the
// simulated programmer, and nothing ever skips them on USB, where a real pager needs them. A real
// pause is a minimum spacing, so it may end late on a busy machine but never early.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "link/DeviceLibraryFactory.h"
#include "link/Pauses.h"

namespace pager {
namespace {

TEST(TransferPauses, AreSkippedOnlyOnTheSimulatorWhenTheTestsAskForIt) {
  struct Case {
    const char* variable;  // PAGERPROG_TEST_PAUSES; nullptr: not set
    bool simulator;
    bool real;
  };
  for (const Case& c : {Case{nullptr, false, true}, Case{nullptr, true, true}, Case{"recorded", false, true},
                        Case{"recorded", true, false}, Case{"", true, true}, Case{"RECORDED", true, true}}) {
    SCOPED_TRACE(testing::Message() << (c.variable ? c.variable : "(not set)")
                                    << (c.simulator ? " simulator" : " USB"));
    if (c.variable) {
      ::setenv(kTestPausesVariable, c.variable, 1);
    } else {
      ::unsetenv(kTestPausesVariable);
    }
    const auto pauses = makeTransferPauses(c.simulator);
    EXPECT_EQ(dynamic_cast<SleepingPauses*>(pauses.get()) != nullptr, c.real);
  }
  ::unsetenv(kTestPausesVariable);
}

// Real sleeps, about 75 ms in all. Each pause is timed from before the call to after it, which can
// only make it look longer: the check holds however loaded the machine is. A run of 1 ms pauses,
// as a WRITE keeps, shows a pause that stops at its wake-up instead of spinning to its end.
TEST(TransferPauses, RealOnesAreNeverShorterThanAsked) {
  using namespace std::chrono_literals;
  struct Case {
    std::chrono::milliseconds duration;
    int times;
  };
  SleepingPauses pauses;
  for (const Case& c : {Case{1ms, 30}, Case{2ms, 5}, Case{5ms, 3}, Case{20ms, 1}}) {
    for (int n = 0; n < c.times; ++n) {
      const auto start = std::chrono::steady_clock::now();
      pauses.pause(c.duration);
      const auto slept = std::chrono::steady_clock::now() - start;
      EXPECT_GE(slept, c.duration) << c.duration.count() << " ms pause number " << n + 1 << " took "
                                   << std::chrono::duration<double, std::milli>(slept).count() << " ms";
    }
  }
}

}  // namespace
}  // namespace pager
