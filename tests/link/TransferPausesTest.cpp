// The pauses pagerctl and pagerprog give their transfers: the tests may have them skipped on the
// simulated programmer, and nothing ever skips them on USB, where a real pager needs them.

#include <gtest/gtest.h>

#include <cstdlib>

#include "link/DeviceLibraryFactory.h"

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

}  // namespace
}  // namespace pager
