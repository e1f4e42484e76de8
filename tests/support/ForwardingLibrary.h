/*
 * Each override hands its arguments unchanged to one wrapped library and returns that library's
 * result as it came, so reference parameters are filled directly by the wrapped object and no
 * state is kept here between calls.
 */
#pragma once
// A DeviceLibrary that passes every call on to another one. Test doubles derive from it and
// override only the calls they watch or change.

#include "link/DeviceLibrary.h"

namespace pager::test {

class ForwardingLibrary : public DeviceLibrary {
 public:
  // Only a reference is kept, so `inner` must outlive this object.
  explicit ForwardingLibrary(DeviceLibrary& inner) : inner_(inner) {}

  DeviceStatus deviceCount(std::uint32_t& count) override { return inner_.deviceCount(count); }
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override {
    return inner_.deviceString(index, text, option);
  }
  DeviceStatus devicePort(std::uint32_t index, std::string& port) override {
    return inner_.devicePort(index, port);
  }
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return inner_.setTimeouts(readMs, writeMs);
  }
  // The handle is the inner library's own, neither translated nor recorded, so a double that makes
  // up handles must also override the calls that take them.
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override { return inner_.open(index, handle); }
  DeviceStatus close(DeviceHandle handle) override { return inner_.close(handle); }
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    return inner_.read(handle, buffer, size, transferred);
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    return inner_.write(handle, buffer, size, transferred);
  }
  std::string describeStatus(DeviceStatus status) const override { return inner_.describeStatus(status); }

 private:
  // Private, so a derived double reaches the inner library by calling the base version, such as
  // ForwardingLibrary::read().
  DeviceLibrary& inner_;
};

}  // namespace pager::test
