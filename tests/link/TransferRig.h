#pragma once
// The transfer tests run against any DeviceLibrary that has a simulated pager behind it: the
// simulated library, or libusb talking to an emulated programmer. A backend takes part by
// giving a RigFactory; the tests themselves (TransferSuite.cpp) are the same for all.
//
//   #include "TransferRig.h"
//   std::unique_ptr<pager::test::TransferRig> makeMyRig(std::vector<pager::SimulatedDevice> devices);
//   INSTANTIATE_TEST_SUITE_P(My, TransferTest, ::testing::Values(pager::test::RigParam{"My", &makeMyRig}),
//                            pager::test::rigName);
//   (and the same for TransferFaultTest)
//
// and link the test executable with the object library link_transfer_suite.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "RecordingLibrary.h"
#include "RecordingObserver.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"
#include "link/DeviceLibrary.h"
#include "link/ProgrammerLink.h"
#include "link/TransferJob.h"
#include "link/sim/LinkFault.h"
#include "link/sim/PagerFlash.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager::test {

// One backend with its simulated pager and the means to upset it.
class TransferRig {
 public:
  virtual ~TransferRig() = default;
  virtual DeviceLibrary& library() = 0;
  // The pager behind the device with hasPager; touch it only while no transfer runs.
  virtual PagerFlash& flash() = 0;
  // Packets (reads and writes together) numbered from 0 over the rig's life; see SimulatedLibrary.
  virtual void injectFault(LinkFault fault, std::uint32_t packet) = 0;
  virtual void plugInAfterPolls(std::uint32_t polls) = 0;
};

// Attaches `devices` in this order; at most one has hasPager.
using RigFactory = std::function<std::unique_ptr<TransferRig>(std::vector<SimulatedDevice> devices)>;

struct RigParam {
  std::string name;
  RigFactory make;
};

inline void PrintTo(const RigParam& param, std::ostream* out) { *out << param.name; }

inline std::string rigName(const ::testing::TestParamInfo<RigParam>& info) { return info.param.name; }

// The link failure as the recording observer writes it down.
inline const std::string kUsbError = std::string(kLinkFailureMessage) + " [error]";

// Settings whose image fills every region with something other than zeros.
PagerSettings sampleSettings();
ConfigImage encoded(PagerSettings settings);

inline SimulatedDevice programmerDevice() { return {std::string(kProgrammerSerial), true, false, {}}; }
inline SimulatedDevice otherDevice(std::string serial) { return {std::move(serial), false, false, {}}; }

class TransferTest : public ::testing::TestWithParam<RigParam> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the rig with one that has `devices` attached.
  void attach(std::vector<SimulatedDevice> devices);
  bool open() { return link->openProgrammer(kProgrammerSerial); }
  TransferJob job() { return {*link, image, settings, observer, pauses, kTestLocalTime, folder}; }
  TransferResult read();
  TransferResult write();

  std::unique_ptr<TransferRig> rig;
  std::unique_ptr<RecordingLibrary> library;
  RecordingObserver observer;
  RecordingPauses pauses;
  ConfigImage image;
  PagerSettings settings;
  std::unique_ptr<ProgrammerLink> link;
  std::filesystem::path folder;
};

struct FaultSpot;  // a packet of a transfer (TransferFaultMatrix.cpp)

// Every kind of packet failure at every kind of packet of READ and WRITE (TransferFaultMatrix.cpp).
class TransferFaultTest : public TransferTest {
 protected:
  // Each fault that fits each spot, one transfer apiece. After each, READ works again; after the
  // first of each kind of fault, WRITE too.
  void strikeEach(bool writing, std::span<const FaultSpot> spots);

 private:
  // A transfer struck by `fault` at `spot`, then the checks every such case shares.
  void strike(bool writing, const FaultSpot& spot, LinkFault fault, bool writeAfter);
  void expectWriteStoppedThere(const ConfigImage& before, const std::vector<WirePacket>& delivered);
  void expectReadStoppedThere(const ConfigImage& before, std::uint32_t packet,
                              const PagerSettings& settingsBefore);
  void expectUsableAgain(LinkFault fault, bool writeToo);
};

}  // namespace pager::test
