/*
 * Gives the caller ownership of a USB library, or of a simulated one that keeps its memory in a
 * file if a path was set.
 */
#include "app/DeviceBackend.h"

#include "app/AppOptions.h"
#include "link/sim/SimulatedLibrary.h"
#include "link/usb/UsbDeviceLibrary.h"

namespace pager {

std::unique_ptr<DeviceLibrary> makeDeviceLibrary(const AppOptions& options) {
  if (!options.simulator) return makeUsbLibrary();
  auto library = std::make_unique<SimulatedLibrary>();
  if (!options.simulatorMemory.empty()) library->keepMemoryIn(options.simulatorMemory);
  return library;
}

}  // namespace pager
