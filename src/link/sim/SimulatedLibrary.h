#pragma once
// A DeviceLibrary without hardware: a list of attached devices, programmers among them with a
// simulated pager (PagerFlash) behind each, and faults injected on command. Every call may come
// from any thread; one lock serialises them, as the vendor library does.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/sim/LinkFault.h"
#include "link/sim/PagerFlash.h"

namespace pager {

struct SimulatedDevice {
  std::string serial;
  bool hasPager = false;     // its packets reach a simulated pager of its own
  bool stringFails = false;  // asking for its serial-number string fails
  std::string port;          // where it is plugged in; empty: "1-N" for the Nth device
};

// The port of the Nth simulated device (from 0): "1-1", "1-2", ...
std::string simulatedPort(std::size_t device);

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
  // `count` programmers in ports 1-1, 1-2, ..., each with an erased pager.
  static std::vector<SimulatedDevice> programmers(std::size_t count);

  DeviceStatus deviceCount(std::uint32_t& count) override;
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override;
  DeviceStatus devicePort(std::uint32_t index, std::string& port) override;
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override;
  DeviceStatus close(DeviceHandle handle) override;
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override;
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override;
  std::string describeStatus(DeviceStatus status) const override;

  // The memory of pager `pager` (counted from 0 among the devices that have one) kept in `path`,
  // taken up at every open of its programmer (PagerFlash::useFile). A memory file, or a missing
  // one made at the open, holds every byte the pager is given at once, across runs and processes
  // and when a process is killed. A .sav image starts the pager at the first open and is only ever
  // read: what is programmed lasts as long as this library. Any other file is left alone: the open
  // fails with kSimBadMemoryFile.
  void keepMemoryIn(std::filesystem::path path, std::size_t pager = 0);
  // False when a missing memory file could not be made; the simulation itself goes on.
  bool memorySaved() const;

  // Simulated pager `pager`; use it only while no other thread calls the library.
  PagerFlash& flash(std::size_t pager = 0);

  // `fault` strikes once, at the first packet it fits whose number is `packet` or later; packets
  // (reads and writes of every handle) are numbered from 0 in the order they are made.
  void injectFault(LinkFault fault, std::uint32_t packet);
  // The same, counting only the packets of the device in `fault.port` when it names one.
  void injectFault(const ScheduledFault& fault);
  // The pager devices are detached now and come back once the device count has been asked
  // `polls` times more.
  void plugInAfterPolls(std::uint32_t polls);
  // The device in `port` is unplugged now (a transfer on it fails), or plugged in again.
  void unplug(std::string_view port);
  void plugIn(std::string_view port);

 private:
  struct Device {
    SimulatedDevice config;
    bool attached = true;
    bool open = false;
    std::unique_ptr<PagerFlash> flash;  // the pager behind a programmer
    std::filesystem::path memoryFile;
    std::optional<PagerFlash::FileUse> memoryUse;  // what the last open made of memoryFile
    FaultSchedule faults;                          // faults aimed at this device's port
    std::uint32_t packets = 0;                     // this device's own packets
  };
  std::vector<std::size_t> attachedDevices() const;
  Device* deviceOf(DeviceHandle handle);
  Device& pagerDevice(std::size_t pager);
  std::optional<LinkFault> faultFor(Device& device, bool isWrite);
  DeviceStatus strike(LinkFault fault, DeviceHandle handle, bool isWrite);
  void detach(std::size_t device);
  static bool loadMemory(Device& device);

  mutable std::mutex mutex_;
  std::vector<Device> devices_;
  std::map<DeviceHandle, std::size_t> handles_;
  DeviceHandle nextHandle_ = 1;
  FaultSchedule faults_;  // faults that count the packets of every device
  std::uint32_t packets_ = 0;
  std::optional<std::uint32_t> pollsUntilPlugIn_;
};

}  // namespace pager
