/*
 * Lets a test compare what was asked of a device library with what crossed the wire. Reads and
 * writes go into the packet list and the other device calls into the text list, so the order
 * between a call and a packet is not kept. Results come unchanged from the inner library. One
 * mutex guards both lists but is not held while the inner library works, so a waiting read does
 * not block other threads.
 */
#pragma once
// Passes every call on to another DeviceLibrary and writes it down: the library calls as text,
// the packets both ways as they crossed.

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/ProgrammerPacket.h"

namespace pager::test {

struct WirePacket {
  bool sent;  // false: a reply received
  ProgrammerPacket packet;
};

// "h 088000" for a command, "f#3" for a data chunk, "<" for a reply.
inline std::string describe(const WirePacket& p) {
  if (!p.sent) return "<";
  char text[16];
  // The second byte alone tells the two kinds apart: a sent packet without the command marker is
  // described as a chunk, numbered from kChunkMarker.
  if (p.packet[1] == kCommandMarker) {
    std::snprintf(text, sizeof text, "%c %02X%02X%02X", p.packet[0], p.packet[2], p.packet[3], p.packet[4]);
  } else {
    std::snprintf(text, sizeof text, "%c#%d", p.packet[0], p.packet[1] - kChunkMarker);
  }
  return text;
}

class RecordingLibrary final : public DeviceLibrary {
 public:
  // Only a reference is kept, so the inner library must outlive this one.
  explicit RecordingLibrary(DeviceLibrary& inner) : inner_(inner) {}

  DeviceStatus deviceCount(std::uint32_t& count) override {
    // Noted before the call is passed on, as in the methods below, so a call that fails is listed
    // too.
    note("deviceCount");
    return inner_.deviceCount(count);
  }
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override {
    note("deviceString " + std::to_string(index) + " " + std::to_string(option));
    return inner_.deviceString(index, text, option);
  }
  DeviceStatus devicePort(std::uint32_t index, std::string& port) override {
    note("devicePort " + std::to_string(index));
    return inner_.devicePort(index, port);
  }
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    note("setTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    return inner_.setTimeouts(readMs, writeMs);
  }
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override {
    note("open " + std::to_string(index));
    return inner_.open(index, handle);
  }
  DeviceStatus close(DeviceHandle handle) override {
    note("close");
    return inner_.close(handle);
  }
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    // The inner read comes first, since the bytes exist only afterwards. The packet is kept
    // whatever the status: a short read leaves its remaining bytes zero, and a read of nothing is
    // kept as an all-zero packet.
    const DeviceStatus status = inner_.read(handle, buffer, size, transferred);
    WirePacket p{false, {}};
    std::copy_n(buffer, std::min<std::uint32_t>(transferred, kPacketSize), p.packet.begin());
    keep(p);
    return status;
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    WirePacket p{true, {}};
    std::copy_n(buffer, std::min<std::uint32_t>(size, kPacketSize), p.packet.begin());
    // Kept before it is passed on, so a packet stands ahead of its reply in the list, and one
    // whose sending fails is still there.
    keep(p);
    return inner_.write(handle, buffer, size, transferred);
  }
  std::string describeStatus(DeviceStatus status) const override { return inner_.describeStatus(status); }

  std::vector<std::string> calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<WirePacket> wire() const {
    const std::lock_guard lock(mutex_);
    return wire_;
  }
  std::vector<std::string> wireText() const {
    std::vector<std::string> text;
    // wire() returns a copy, so the lock is already released while the packets are described.
    for (const WirePacket& p : wire()) text.push_back(describe(p));
    return text;
  }

 private:
  void note(std::string call) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  void keep(const WirePacket& p) {
    const std::lock_guard lock(mutex_);
    wire_.push_back(p);
  }

  DeviceLibrary& inner_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<WirePacket> wire_;
};

}  // namespace pager::test
