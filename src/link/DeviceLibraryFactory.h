#pragma once
// The device library the window and pagerctl talk to: the USB one, or the simulated programmer;
// and the pauses their transfers keep.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/PacketTrace.h"
#include "link/Pauses.h"
#include "link/sim/LinkFault.h"

namespace pager {

class SimulatedLibrary;

inline constexpr const char* kTestPausesVariable = "PAGERPROG_TEST_PAUSES";

struct DeviceLibraryOptions {
  bool simulator = false;       // the simulated programmer instead of USB
  std::size_t programmers = 1;  // simulated programmers, in ports 1-1, 1-2, ...
  // Where the simulated pager keeps its memory; with several programmers, the folder that holds
  // each one's memory file (programmerMemoryFile). Empty: nowhere.
  std::filesystem::path memoryFile;
  std::vector<ScheduledFault> faults;  // struck by the simulated programmers
  std::shared_ptr<PacketTrace> trace;  // every packet, USB or simulated; none: no trace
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
