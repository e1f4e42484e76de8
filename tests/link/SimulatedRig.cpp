/*
 * Runs the shared transfer and fault tests against the simulated programmer, through a rig that
 * owns one simulated library and hands flash access, faults and plug-in timing on to it.
 */
#include "SimulatedRig.h"

namespace pager::test {

namespace {

class SimulatedRig final : public TransferRig {
 public:
  explicit SimulatedRig(std::vector<SimulatedDevice> devices) : library_(std::move(devices)) {}
  DeviceLibrary& library() override { return library_; }
  PagerFlash& flash() override { return library_.flash(); }
  void injectFault(LinkFault fault, std::uint32_t packet) override { library_.injectFault(fault, packet); }
  void plugInAfterPolls(std::uint32_t polls) override { library_.plugInAfterPolls(polls); }

 private:
  SimulatedLibrary library_;
};

}  // namespace

std::unique_ptr<TransferRig> makeSimulatedRig(std::vector<SimulatedDevice> devices) {
  return std::make_unique<SimulatedRig>(std::move(devices));
}

// The parameter carries the factory's address, not a finished rig, so a rig can be built with the
// devices a test names.
INSTANTIATE_TEST_SUITE_P(Simulated, TransferTest, ::testing::Values(RigParam{"Simulated", &makeSimulatedRig}),
                         rigName);
INSTANTIATE_TEST_SUITE_P(Simulated, TransferFaultTest,
                         ::testing::Values(RigParam{"Simulated", &makeSimulatedRig}), rigName);

}  // namespace pager::test
