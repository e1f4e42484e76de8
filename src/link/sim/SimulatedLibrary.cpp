/*
 * Plays the device library for programmers that exist only in this process. A handle leads to a
 * device, write passes its packets to that device's PagerFlash, and read hands back the replies
 * queued there. Each packet first asks the fault schedules, which may fail it, alter its reply or
 * unplug the device. The library calls that touch devices, handles or faults hold mutex_; helpers
 * such as attachedDevices, deviceOf, faultFor and detach take no lock and rely on their caller's.
 */
#include "link/sim/SimulatedLibrary.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "link/ProgrammerLink.h"

namespace pager {

namespace {

// A short reply carries this many of the 34 bytes.
constexpr std::uint32_t kShortReplySize = kPacketSize / 2;

}  // namespace

SimulatedLibrary::SimulatedLibrary()
    : SimulatedLibrary({{std::string(kProgrammerSerial), true, false, {}}}) {}

std::string simulatedPort(std::size_t device) { return "1-" + std::to_string(device + 1); }

SimulatedLibrary::SimulatedLibrary(std::vector<SimulatedDevice> devices) {
  for (SimulatedDevice& config : devices) {
    // This device is not in devices_ yet, so the size is its own position: the first device
    // without a port gets "1-1" if it leads the list, "1-3" if it comes third.
    if (config.port.empty()) config.port = simulatedPort(devices_.size());
    Device& device = devices_.emplace_back();
    device.config = std::move(config);
    // A null flash marks a device without a pager from here on; read, write and pagerDevice go by
    // it.
    if (device.config.hasPager) device.flash = std::make_unique<PagerFlash>();
  }
}

std::vector<SimulatedDevice> SimulatedLibrary::programmers(std::size_t count) {
  return std::vector<SimulatedDevice>(count, {std::string(kProgrammerSerial), true, false, {}});
}

// Translates the caller's indexes, which count attached devices only, into positions in devices_.
// With the second of three devices unplugged the result is {0, 2}, so index 1 means the third
// device. An index therefore may change its meaning whenever a device comes or goes.
std::vector<std::size_t> SimulatedLibrary::attachedDevices() const {
  std::vector<std::size_t> attached;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].attached) attached.push_back(i);
  }
  return attached;
}

DeviceStatus SimulatedLibrary::deviceCount(std::uint32_t& count) {
  const std::lock_guard lock(mutex_);
  // The old value is compared before the decrement takes effect: after plugInAfterPolls(2) two
  // calls find the pagers still missing, and the third attaches them and counts them already. The
  // reset ends the countdown, so a later unplug is not undone by further polls.
  if (pollsUntilPlugIn_ && (*pollsUntilPlugIn_)-- == 0) {
    pollsUntilPlugIn_.reset();
    for (Device& device : devices_) device.attached = device.attached || device.config.hasPager;
  }
  count = static_cast<std::uint32_t>(attachedDevices().size());
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::deviceString(std::uint32_t index, std::string& text, std::uint32_t option) {
  const std::lock_guard lock(mutex_);
  const auto attached = attachedDevices();
  // The index may stem from an earlier count, with devices unplugged since.
  if (index >= attached.size()) return kSimDeviceNotFound;
  const Device& device = devices_[attached[index]];
  if (option != kSerialNumberString || device.config.stringFails) return kSimInvalidParameter;
  text = device.config.serial;
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::devicePort(std::uint32_t index, std::string& port) {
  const std::lock_guard lock(mutex_);
  const auto attached = attachedDevices();
  if (index >= attached.size()) return kSimDeviceNotFound;
  port = devices_[attached[index]].config.port;
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::setTimeouts(std::uint32_t, std::uint32_t) {
  // Nothing here waits: a reply is either queued already or never comes.
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::open(std::uint32_t index, DeviceHandle& handle) {
  const std::lock_guard lock(mutex_);
  const auto attached = attachedDevices();
  if (index >= attached.size()) return kSimDeviceNotFound;
  Device& device = devices_[attached[index]];
  if (device.open) return kSimDeviceBusy;
  // Comes after the busy check, so the memory is not exchanged under an open handle, and before
  // the device is marked open, so a refused file leaves it closed and a later open can try again.
  if (device.flash && !loadMemory(device)) return kSimBadMemoryFile;
  device.open = true;
  // Numbers count up instead of being reused at close, so a handle kept too long finds no entry in
  // handles_ and does not reach a newer opening.
  handle = nextHandle_++;
  handles_[handle] = attached[index];
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::close(DeviceHandle handle) {
  const std::lock_guard lock(mutex_);
  Device* device = deviceOf(handle);
  // Also the answer after an unplug, since detach has removed the handle by then.
  if (device == nullptr) return kSimInvalidHandle;
  device->open = false;
  handles_.erase(handle);
  // Replies a failed transfer left behind do not reach the next one, after the window's timer
  // has opened the programmer again.
  if (device->flash) device->flash->clearReplies();
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                                    std::uint32_t& transferred) {
  const std::lock_guard lock(mutex_);
  transferred = 0;
  Device* device = deviceOf(handle);
  if (device == nullptr) return kSimInvalidHandle;
  // Takes a packet number even when no reply is queued, so reads that time out move the schedule
  // on as well.
  const auto fault = faultFor(*device, false);
  if (fault == LinkFault::shortReply) {
    // The first bytes of the reply: half a packet, or less when less was asked for.
    const ProgrammerPacket reply = device->flash ? device->flash->takeReply() : ProgrammerPacket{};
    // Half of 34 bytes is 17; a caller asking for 10 gets 10. The reply was taken off the queue
    // whole, so its remaining bytes do not turn up in the next read.
    transferred = std::min(size, kShortReplySize);
    std::copy_n(reply.begin(), transferred, buffer);
    return kDeviceSuccess;
  }
  // A wrong byte needs a reply to alter, so it goes on to the ordinary path. A read error or a
  // time-out ends here with the queued reply untouched, and the next read can still fetch it.
  if (fault && fault != LinkFault::wrongByte) return strike(*fault, handle, false);
  // A programmer without a pager ends here on every read: it accepts packets but has nothing to
  // answer with.
  if (!device->flash || !device->flash->hasReply()) return kSimReadTimedOut;
  ProgrammerPacket reply = device->flash->takeReply();
  // Only the copy on its way to the host changes (0x12 arrives as 0xED); the flash keeps the right
  // byte, and reading the page again gives it.
  if (fault) reply[kPacketDataOffset] ^= 0xFF;  // the wrong byte, altered on the way
  transferred = std::min<std::uint32_t>(size, kPacketSize);
  std::copy_n(reply.begin(), transferred, buffer);
  return kDeviceSuccess;
}

DeviceStatus SimulatedLibrary::write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                                     std::uint32_t& transferred) {
  const std::lock_guard lock(mutex_);
  transferred = 0;
  Device* device = deviceOf(handle);
  if (device == nullptr) return kSimInvalidHandle;
  // Asked before the flash sees the packet, so a struck write leaves the pager's memory and its
  // replies as if it had never been sent, apart from an unplug, which drops the replies.
  if (const auto fault = faultFor(*device, true)) return strike(*fault, handle, true);
  if (size != kPacketSize) return kSimWriteError;  // the programmer takes whole packets only
  transferred = size;
  if (!device->flash) return kDeviceSuccess;
  ProgrammerPacket packet;
  std::copy_n(buffer, kPacketSize, packet.begin());
  device->flash->receive(packet);
  return kDeviceSuccess;
}

SimulatedLibrary::Device* SimulatedLibrary::deviceOf(DeviceHandle handle) {
  const auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &devices_[found->second];
}

SimulatedLibrary::Device& SimulatedLibrary::pagerDevice(std::size_t pager) {
  std::size_t pagers = 0;
  for (Device& device : devices_) {
    // The count moves on only at devices with a flash, because && skips the increment for the
    // others. With a bare programmer first and two pagers after it, pager 1 is the third device.
    if (device.flash && pagers++ == pager) return device;
  }
  throw std::out_of_range("no simulated pager " + std::to_string(pager));
}

PagerFlash& SimulatedLibrary::flash(std::size_t pager) { return *pagerDevice(pager).flash; }

// Both schedules are asked for every packet, so both counters advance together with the traffic.
// If both have a fault due, the one for all devices wins and the device's own is used up with it.
std::optional<LinkFault> SimulatedLibrary::faultFor(Device& device, bool isWrite) {
  auto fault = faults_.take(packets_++, isWrite);
  const auto own = device.faults.take(device.packets++, isWrite);
  return fault ? fault : own;
}

DeviceStatus SimulatedLibrary::strike(LinkFault fault, DeviceHandle handle, bool isWrite) {
  switch (fault) {
    case LinkFault::failedWrite:
      return kSimWriteError;
    case LinkFault::failedRead:
      return kSimReadError;
    case LinkFault::timeout:
      return isWrite ? kSimWriteTimedOut : kSimReadTimedOut;
    case LinkFault::unplug:
      // detach erases the handle's entry, so the device is looked up first. Later packets on this
      // handle fail with kSimInvalidHandle.
      detach(handles_.at(handle));
      return kSimDeviceNotFound;
    case LinkFault::shortReply:
    case LinkFault::wrongByte:
      break;  // read() delivers these replies itself
  }
  return kSimInvalidParameter;
}

// Leaves the device in devices_ with its flash, so a pager plugged in again still has its memory.
// Its handles have to go: otherwise they would work again after the next plugIn without an open.
void SimulatedLibrary::detach(std::size_t device) {
  devices_[device].attached = false;
  devices_[device].open = false;
  std::erase_if(handles_, [&](const auto& entry) { return entry.second == device; });
  if (devices_[device].flash) devices_[device].flash->clearReplies();
}

void SimulatedLibrary::injectFault(LinkFault fault, std::uint32_t packet) {
  const std::lock_guard lock(mutex_);
  faults_.add({fault, packet, {}});
}

void SimulatedLibrary::injectFault(const ScheduledFault& fault) {
  const std::lock_guard lock(mutex_);
  if (fault.port.empty()) {
    faults_.add(fault);
    return;
  }
  // The packet number of such a fault counts this device's own packets, whatever the others send.
  // A port that no device has adds the fault nowhere.
  for (Device& device : devices_) {
    if (device.config.port == fault.port) device.faults.add(fault);
  }
}

void SimulatedLibrary::plugInAfterPolls(std::uint32_t polls) {
  const std::lock_guard lock(mutex_);
  // Pagers attached so far are pulled out first, their handles included; devices without a pager
  // stay as they are.
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].config.hasPager) detach(i);
  }
  pollsUntilPlugIn_ = polls;
}

void SimulatedLibrary::unplug(std::string_view port) {
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < devices_.size(); ++i)
    if (devices_[i].config.port == port) detach(i);
}

// Attaches only: the device has to be opened again, as its old handles went with the unplug.
void SimulatedLibrary::plugIn(std::string_view port) {
  const std::lock_guard lock(mutex_);
  for (Device& device : devices_)
    if (device.config.port == port) device.attached = true;
}

void SimulatedLibrary::keepMemoryIn(std::filesystem::path path, std::size_t pager) {
  const std::lock_guard lock(mutex_);
  Device& device = pagerDevice(pager);
  // The file is not touched until the next open. Clearing memoryUse lets that open read a .sav
  // image even if an earlier one was taken up already.
  device.memoryFile = std::move(path);
  device.memoryUse.reset();
}

// Also true before any open has tried a file, since an unset memoryUse does not equal notKept.
bool SimulatedLibrary::memorySaved() const {
  const std::lock_guard lock(mutex_);
  return std::none_of(devices_.begin(), devices_.end(),
                      [](const Device& device) { return device.memoryUse == PagerFlash::FileUse::notKept; });
}

bool SimulatedLibrary::loadMemory(Device& device) {
  // A .sav image only starts the pager: taking it up again would undo what was programmed since.
  if (device.memoryFile.empty() || device.memoryUse == PagerFlash::FileUse::imageRead) return true;
  // Runs at each open, so a memory file replaced in the meantime is mapped anew. notKept counts as
  // success: the pager works on from process memory, memorySaved reports it, and the next open
  // tries to make the file again.
  device.memoryUse = device.flash->useFile(device.memoryFile);
  return device.memoryUse != PagerFlash::FileUse::refused;
}

std::string SimulatedLibrary::describeStatus(DeviceStatus status) const {
  switch (status) {
    case kDeviceSuccess:
      return "success";
    case kSimInvalidHandle:
      return "the simulated programmer is not open";
    case kSimReadError:
      return "reading from the simulated programmer failed";
    case kSimWriteError:
      return "writing to the simulated programmer failed";
    case kSimDeviceBusy:
      return "the simulated programmer is open already";
    case kSimInvalidParameter:
      return "the simulated device has no such string";
    case kSimReadTimedOut:
      return "the simulated programmer did not answer in time";
    case kSimWriteTimedOut:
      return "the simulated programmer took no packet in time";
    case kSimBadMemoryFile:
      return "the simulated pager's memory file is neither a writable memory file nor a .sav image";
    case kSimDeviceNotFound:
      return "the simulated programmer was unplugged";
    default:
      return "unknown status " + std::to_string(status) + " of the simulated programmer";
  }
}

}  // namespace pager
