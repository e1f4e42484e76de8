#include <gtest/gtest.h>

#include "app/ProgrammerWatch.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/ForwardingLibrary.h"

namespace pager {
namespace {

// Counts the serial strings asked for; the first `failures` of them fail, as a device's does
// before udev has given it its permissions.
class StringCountingLibrary final : public test::ForwardingLibrary {
 public:
  using ForwardingLibrary::ForwardingLibrary;
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override {
    ++strings;
    if (failures > 0) {
      --failures;
      return kSimDeviceBusy;
    }
    return ForwardingLibrary::deviceString(index, text, option);
  }

  int strings = 0;
  int failures = 0;
};

TEST(ProgrammerWatch, ReadsTheDevicesStringsOnlyWhenTheirCountChangesOrOneDidNotAnswer) {
  SimulatedLibrary simulated(SimulatedLibrary::programmers(2));
  StringCountingLibrary library(simulated);
  library.failures = 1;
  ProgrammerWatch watch(library);
  EXPECT_TRUE(watch.look());
  EXPECT_EQ(watch.ports(), (std::vector<std::string>{"1-2"}));
  EXPECT_TRUE(watch.look());
  EXPECT_EQ(watch.ports(), (std::vector<std::string>{"1-1", "1-2"}));
  const int strings = library.strings;
  EXPECT_FALSE(watch.look());
  EXPECT_EQ(library.strings, strings);
  simulated.unplug("1-1");
  EXPECT_TRUE(watch.look());
  EXPECT_EQ(watch.ports(), (std::vector<std::string>{"1-2"}));
}

}  // namespace
}  // namespace pager
