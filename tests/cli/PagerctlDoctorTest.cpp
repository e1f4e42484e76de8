// pagerctl doctor end to end on the machine that runs the tests: it looks for an id no device has,
// so that whatever else the machine shows, no programmer opens and the bus is named as the cause.

#include <gtest/gtest.h>

#include "PagerctlRun.h"
#include "support/TempFolder.h"

namespace pager::testing {
namespace {

class PagerctlDoctorTest : public TempFolder {
 protected:
  PagerctlRun doctor(const std::vector<std::string>& more = {}, Output output = Output::captured) const {
    Launch launch;
    launch.arguments = {"doctor"};
    launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
    launch.folder = folder();
    launch.environment = {"PAGERPROG_USB_IDS=ffff:fffe"};
    launch.output = output;
    return runPagerctl(launch);
  }
};

TEST_F(PagerctlDoctorTest, NamesTheBusWhenNoProgrammerIsThereAndEndsWithStatus3) {
  const PagerctlRun run = doctor();
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("[problem] no device with id ffff:fffe is on the USB bus\n")) << run.out;
  EXPECT_NE(run.out.find("     fix: lsusb    # the programmer shows as ID ffff:fffe\n"), std::string::npos);
  EXPECT_NE(
      run.out.find(
          "\n\n[problem] the device library finds no programmer\n     pagerctl probe lists the devices it "
          "sees\n\nno programmer opens: "),
      std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with(" above, each with its fix\n")) << run.out;
}

// Findings cut short are no diagnosis: the failed output is said, as for every verb.
TEST_F(PagerctlDoctorTest, FindingsThatCannotBePrintedAreAFailure) {
  const PagerctlRun run = doctor({}, Output::closedPipe);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "pagerctl: standard output: Broken pipe\n");
}

TEST_F(PagerctlDoctorTest, HelpTellsTheExitStatuses) {
  const PagerctlRun run = doctor({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("exit 0 only when a programmer opens, 3 when none does"), std::string::npos)
      << run.out;
}

TEST_F(PagerctlDoctorTest, HasNothingToCheckOnTheSimulatedProgrammer) {
  const PagerctlRun run = doctor({"--simulator"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "pagerctl: doctor checks the USB programmer and the system around it; the simulated programmer "
            "(--simulator) has neither\n");
}

}  // namespace
}  // namespace pager::testing
