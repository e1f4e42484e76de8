#pragma once
// The USB programmer: found among the library's devices by its serial-number string, opened,
// spoken to in 34-byte packets, closed. Every packet failure takes the one path: close the
// device and tell the observer.
//
// Threads: the window opens and polls on its thread while a transfer's worker sends and
// receives; they meet only at the handle, which is atomic. The buffers belong to the transfer.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/ProgrammerPacket.h"
#include "link/TransferObserver.h"

namespace pager {

inline constexpr std::string_view kProgrammerSerial = "vestra-writer";
inline constexpr std::uint32_t kLinkTimeoutMs = 5000;

// A device's serial-number string with the device number the library gave it.
struct DeviceString {
  std::uint32_t deviceNumber;
  std::string text;

  friend bool operator==(const DeviceString&, const DeviceString&) = default;
};

class ProgrammerLink {
 public:
  ProgrammerLink(DeviceLibrary& library, LinkObserver& observer);
  ~ProgrammerLink();
  ProgrammerLink(const ProgrammerLink&) = delete;
  ProgrammerLink& operator=(const ProgrammerLink&) = delete;

  // Opens the first device whose serial string equals `wanted` exactly and, when `port` is not
  // empty, that is plugged into `port` (DeviceLibrary::devicePort). Shows nothing.
  bool openProgrammer(std::string_view wanted, std::string_view port = {});
  void closeProgrammer();
  // Send sendBuffer / receive into receiveBuffer, 34 bytes exactly; on failure the device has
  // been closed and the observer told before false comes back.
  bool sendPacket();
  bool receivePacket();

  bool isOpen() const { return deviceHandle() != kNoDevice; }
  DeviceHandle deviceHandle() const { return deviceHandle_.load(); }
  // Filled by the last open attempt; read them on the thread that opens.
  const std::vector<DeviceString>& deviceStrings() const { return deviceStrings_; }
  std::int32_t deviceIndex() const { return deviceIndex_; }
  // Why the last open attempt failed: the status of the device count or of the open, 0 when
  // neither failed (no device matched, or the open succeeded).
  DeviceStatus openStatus() const { return openStatus_; }

  ProgrammerPacket sendBuffer{};
  ProgrammerPacket receiveBuffer{};

 private:
  bool findProgrammer(std::string_view wanted, std::string_view port);
  bool inPort(std::uint32_t deviceNumber, std::string_view port);
  void linkFailure(const PacketFailure& failure);

  DeviceLibrary& library_;
  LinkObserver& observer_;
  std::atomic<DeviceHandle> deviceHandle_{kNoDevice};
  std::vector<DeviceString> deviceStrings_;
  std::int32_t deviceIndex_ = -1;
  DeviceStatus openStatus_ = kDeviceSuccess;
};

}  // namespace pager
