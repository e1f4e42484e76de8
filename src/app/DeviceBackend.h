#pragma once
// The device library the window talks to: the USB one, or the simulated programmer.

#include <memory>

namespace pager {

class DeviceLibrary;
struct AppOptions;

std::unique_ptr<DeviceLibrary> makeDeviceLibrary(const AppOptions& options);

}  // namespace pager
