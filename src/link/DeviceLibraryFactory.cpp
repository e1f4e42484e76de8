#include "link/DeviceLibraryFactory.h"

#include "link/sim/SimulatedLibrary.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager {

DeviceBackend makeDeviceLibrary(const DeviceLibraryOptions& options) {
  if (!options.simulator) return {makeUsbLibrary()};
  auto library = std::make_unique<SimulatedLibrary>();
  if (!options.memoryFile.empty()) library->keepMemoryIn(options.memoryFile);
  for (const ScheduledFault& fault : options.faults) library->injectFault(fault.fault, fault.packet);
  SimulatedLibrary* simulator = library.get();
  return {std::move(library), simulator};
}

}  // namespace pager
