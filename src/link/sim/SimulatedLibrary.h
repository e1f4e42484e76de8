#pragma once
// A DeviceLibrary without hardware: a list of attached devices, one of which may be the
// programmer with a simulated pager (PagerFlash) behind it, and faults injected on command.
// Every call may come from any thread; one lock serialises them, as the vendor library does.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/sim/LinkFault.h"
#include "link/sim/PagerFlash.h"

namespace pager {

struct SimulatedDevice {
  std::string serial;
  bool hasPager = false;     // its packets reach the simulated pager
  bool stringFails = false;  // asking for its serial-number string fails
};

// Statuses the simulated library reports; like the vendor's, anything but 0 is a failure.
enum SimulatedStatus : DeviceStatus {
  kSimInvalidHandle = 0x01,
  kSimReadError = 0x02,
  kSimWriteError = 0x03,
  kSimDeviceBusy = 0x04,
  kSimInvalidParameter = 0x05,
  kSimReadTimedOut = 0x12,
  kSimWriteTimedOut = 0x13,
  kSimBadMemoryFile = 0x20,
  kSimDeviceNotFound = 0xFF,
};

class SimulatedLibrary final : public DeviceLibrary {
 public:
  // The programmer alone, with an erased pager.
  SimulatedLibrary();
  explicit SimulatedLibrary(std::vector<SimulatedDevice> devices);

  DeviceStatus deviceCount(std::uint32_t& count) override;
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override;
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override;
  DeviceStatus close(DeviceHandle handle) override;
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override;
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override;
  std::string describeStatus(DeviceStatus status) const override;

  // The pager's memory kept in `path`, taken up at every open (PagerFlash::useFile). A memory
  // file, or a missing one made at the open, holds every byte the pager is given at once, across
  // runs and processes and when a process is killed. A .sav image starts the pager at the first
  // open and is only ever read: what is programmed lasts as long as this library. Any other file
  // is left alone: the open fails with kSimBadMemoryFile.
  void keepMemoryIn(std::filesystem::path path);
  // False when a missing memory file could not be made; the simulation itself goes on.
  bool memorySaved() const;

  // The simulated pager; use it only while no other thread calls the library.
  PagerFlash& flash() { return flash_; }

  // `fault` strikes once, at the first packet it fits whose number is `packet` or later; packets
  // (reads and writes of every handle) are numbered from 0 in the order they are made.
  void injectFault(LinkFault fault, std::uint32_t packet);
  // The pager device is detached now and comes back once the device count has been asked
  // `polls` times more.
  void plugInAfterPolls(std::uint32_t polls);

 private:
  struct Device {
    SimulatedDevice config;
    bool attached = true;
    bool open = false;
  };
  std::vector<std::size_t> attachedDevices() const;
  Device* deviceOf(DeviceHandle handle);
  std::optional<LinkFault> faultFor(bool isWrite);
  DeviceStatus strike(LinkFault fault, DeviceHandle handle, bool isWrite);
  void detach(std::size_t device);
  bool loadMemory();

  mutable std::mutex mutex_;
  std::vector<Device> devices_;
  std::map<DeviceHandle, std::size_t> handles_;
  DeviceHandle nextHandle_ = 1;
  PagerFlash flash_;
  FaultSchedule faults_;
  std::uint32_t packets_ = 0;
  std::optional<std::uint32_t> pollsUntilPlugIn_;
  std::filesystem::path memoryFile_;
  std::optional<PagerFlash::FileUse> memoryUse_;  // what the last open made of memoryFile_
};

}  // namespace pager
