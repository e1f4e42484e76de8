#pragma once
// A trace of every packet between host and programmer, for support: one line per packet, with the
// microseconds since the trace began, the programmer's port, the direction ('>' to the programmer,
// '<' from it) and the bytes in hexadecimal; a packet that failed or came short says so after '#':
//
//       1532 1-1 > 65 F0 08 80 00 00 ...
//       1710 1-1 < 65 F0 08 80 00 00 ...
//    5002117 1-1 < 65 F0  # 2 of 34 bytes: the simulated programmer did not answer in time
//
// TracingLibrary puts it between a program and its device library.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "link/DeviceLibrary.h"

namespace pager {

class PacketTrace {
 public:
  // Lines go to `out`, which the caller keeps.
  explicit PacketTrace(std::ostream& out) : out_(&out) {}
  // A trace in the file `path`, made or emptied now; nothing, and why in `problem`, when it cannot be.
  static std::shared_ptr<PacketTrace> toFile(const std::filesystem::path& path, std::string& problem);

  // One packet: `count` of its bytes moved; `failure` says what went wrong, empty when nothing did.
  // Each line reaches the file at once, so a trace is whole up to a crash.
  void record(std::string_view port, bool toProgrammer, const std::uint8_t* bytes, std::uint32_t count,
              std::string_view failure);
  // False once a line could not be written.
  bool good() const;

 private:
  PacketTrace() = default;

  mutable std::mutex mutex_;
  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Passes every call on to `inner` and traces every packet read or written through it.
class TracingLibrary final : public DeviceLibrary {
 public:
  TracingLibrary(std::unique_ptr<DeviceLibrary> inner, std::shared_ptr<PacketTrace> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {}

  DeviceStatus deviceCount(std::uint32_t& count) override { return inner_->deviceCount(count); }
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override {
    return inner_->deviceString(index, text, option);
  }
  DeviceStatus devicePort(std::uint32_t index, std::string& port) override {
    return inner_->devicePort(index, port);
  }
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return inner_->setTimeouts(readMs, writeMs);
  }
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override;
  DeviceStatus close(DeviceHandle handle) override;
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override;
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override;
  std::string describeStatus(DeviceStatus status) const override { return inner_->describeStatus(status); }

 private:
  std::string portOf(DeviceHandle handle) const;
  std::string failure(DeviceStatus status, std::uint32_t count, std::uint32_t size) const;

  std::unique_ptr<DeviceLibrary> inner_;
  std::shared_ptr<PacketTrace> trace_;
  mutable std::mutex mutex_;  // guards ports_
  std::map<DeviceHandle, std::string> ports_;
};

}  // namespace pager
