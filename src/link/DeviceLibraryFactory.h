#pragma once
// The device library the window and pagerctl talk to: the USB one, or the simulated programmer;
// and the pauses their transfers keep.

#include <filesystem>
#include <memory>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/Pauses.h"
#include "link/sim/LinkFault.h"

namespace pager {

class SimulatedLibrary;

inline constexpr const char* kTestPausesVariable = "PAGERPROG_TEST_PAUSES";

struct DeviceLibraryOptions {
  bool simulator = false;              // the simulated programmer instead of USB
  std::filesystem::path memoryFile;    // where the simulated pager keeps its memory; empty: nowhere
  std::vector<ScheduledFault> faults;  // struck by the simulated programmer
};

struct DeviceBackend {
  std::unique_ptr<DeviceLibrary> library;
  // The same library when it is the simulated one, whose memory file may fail to be saved.
  SimulatedLibrary* simulator = nullptr;
};

DeviceBackend makeDeviceLibrary(const DeviceLibraryOptions& options);

// The pauses a transfer keeps between packets: real ones, except with the simulated programmer
// when PAGERPROG_TEST_PAUSES=recorded asks for none (a real pager needs its pauses, so USB
// always gets them).
std::unique_ptr<Pauses> makeTransferPauses(bool simulator);

}  // namespace pager
