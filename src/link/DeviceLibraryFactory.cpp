/*
 * Builds the device library a program runs on and the pauses its transfers keep. makeBackend
 * chooses USB or the simulator and gives the simulator its memory files and faults;
 * makeDeviceLibrary then wraps either one in a trace if asked. The simulator pointer handed back
 * does not own its object, so it is good only while the returned library lives.
 */
#include "link/DeviceLibraryFactory.h"

#include <cstdlib>
#include <string_view>

#include "link/sim/ProgrammerMemory.h"
#include "link/sim/SimulatedLibrary.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager {

namespace {

// Transfers that run at once: the simulated pager takes a packet whenever it comes.
class SkippedPauses final : public Pauses {
 public:
  void pause(std::chrono::milliseconds) override {}
};

}  // namespace

namespace {

DeviceBackend makeBackend(const DeviceLibraryOptions& options) {
  if (!options.simulator) return {makeUsbLibrary()};
  auto library = std::make_unique<SimulatedLibrary>(SimulatedLibrary::programmers(options.programmers));
  if (options.programmers == 1 && !options.memoryFile.empty()) library->keepMemoryIn(options.memoryFile);
  for (std::size_t i = 0; options.programmers > 1 && !options.memoryFile.empty() && i < options.programmers;
       ++i)
    library->keepMemoryIn(programmerMemoryFile(options.memoryFile, simulatedPort(i)), i);
  for (const ScheduledFault& fault : options.faults) library->injectFault(fault);
  // Taken before the move below, which leaves `library` null.
  SimulatedLibrary* simulator = library.get();
  return {std::move(library), simulator};
}

}  // namespace

DeviceBackend makeDeviceLibrary(const DeviceLibraryOptions& options) {
  DeviceBackend backend = makeBackend(options);
  // The tracer takes over the inner library without relocating it, so backend.simulator still
  // points at the simulator itself, behind the tracer.
  if (options.trace)
    backend.library = std::make_unique<TracingLibrary>(std::move(backend.library), options.trace);
  return backend;
}

std::unique_ptr<Pauses> makeTransferPauses(bool simulator) {
  // For the test suite only, so that its many simulated transfers do not sleep.
  const char* pauses = std::getenv(kTestPausesVariable);
  if (simulator && pauses != nullptr && std::string_view(pauses) == "recorded")
    return std::make_unique<SkippedPauses>();
  return std::make_unique<SleepingPauses>();
}

}  // namespace pager
