#pragma once
// The programmers attached, as the window's timer looks for them at every tick: the device count
// each time, and the devices' serial strings and ports only when the count has changed, so that a
// tick asks the library for no more than it must (a USB serial string is a control transfer). A
// device whose string or port could not be read (one just plugged in, before udev has given it
// its permissions) is asked again at every tick until it answers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pager {

class DeviceLibrary;

class ProgrammerWatch {
 public:
  explicit ProgrammerWatch(DeviceLibrary& library) : library_(library) {}

  // Looks again: true when the programmers' ports may have changed since the last look.
  bool look();
  // The ports of the programmers attached at the last look, in port order.
  const std::vector<std::string>& ports() const { return ports_; }

 private:
  DeviceLibrary& library_;
  std::optional<std::uint32_t> count_;  // of the last look; nothing before the first
  bool unanswered_ = false;             // a device of the last look did not tell its string or port
  std::vector<std::string> ports_;
};

}  // namespace pager
