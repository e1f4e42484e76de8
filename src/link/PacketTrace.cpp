/*
 * Turns each packet into one line of text on a shared stream, and wraps a device library so that
 * its reads and writes leave such lines. open files the port under the new handle, read and write
 * look it up there, and close forgets it. The trace's mutex guards its stream and the wrapper's
 * guards the handle map; neither is held while the inner library works, so a slow transfer on one
 * programmer does not hold up another here.
 */
#include "link/PacketTrace.h"

#include <cerrno>
#include <cstring>

namespace pager {

std::shared_ptr<PacketTrace> PacketTrace::toFile(const std::filesystem::path& path, std::string& problem) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  if (!*file) {
    problem = std::strerror(errno);
    return nullptr;
  }
  // The default constructor is private, which std::make_shared could not reach.
  std::shared_ptr<PacketTrace> trace(new PacketTrace());
  trace->out_ = file.get();
  trace->file_ = std::move(file);
  return trace;
}

void PacketTrace::record(std::string_view port, bool toProgrammer, const std::uint8_t* bytes,
                         std::uint32_t count, std::string_view failure) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
          .count();
  std::string line = std::to_string(elapsed);
  // Pads the time to ten columns, so 1532 gets six spaces before it; a longer number is kept whole
  // and shifts its line.
  if (line.size() < 10) line.insert(0, 10 - line.size(), ' ');
  line += ' ';
  line += port.empty() ? "-" : port;
  line += toProgrammer ? " >" : " <";
  for (std::uint32_t i = 0; i < count; ++i) {
    line += ' ';
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0xF];
  }
  if (!failure.empty()) {
    line += "  # ";
    line += failure;
  }
  line += '\n';
  // The line is built before the lock and written in one piece under it, so lines of several
  // threads never mix, though two may land slightly out of time order.
  const std::lock_guard lock(mutex_);
  out_->write(line.data(), static_cast<std::streamsize>(line.size()));
  out_->flush();
}

bool PacketTrace::good() const {
  const std::lock_guard lock(mutex_);
  return out_->good();
}

DeviceStatus TracingLibrary::open(std::uint32_t index, DeviceHandle& handle) {
  const DeviceStatus status = inner_->open(index, handle);
  if (status != kDeviceSuccess) return status;
  std::string port;
  // The status is ignored: a port that cannot be told must not fail an open that worked, and an
  // empty one is traced as "-".
  inner_->devicePort(index, port);
  const std::lock_guard lock(mutex_);
  ports_[handle] = std::move(port);
  return status;
}

DeviceStatus TracingLibrary::close(DeviceHandle handle) {
  {
    // Forgotten before the device is closed: once closed, its handle value could be given to
    // another open, whose entry a later erase would remove.
    const std::lock_guard lock(mutex_);
    ports_.erase(handle);
  }
  return inner_->close(handle);
}

std::string TracingLibrary::portOf(DeviceHandle handle) const {
  const std::lock_guard lock(mutex_);
  const auto found = ports_.find(handle);
  return found == ports_.end() ? std::string() : found->second;
}

// Empty only for a full, successful transfer. A success that moved 2 of 34 bytes gives "2 of 34
// bytes"; a failed status adds its description.
std::string TracingLibrary::failure(DeviceStatus status, std::uint32_t count, std::uint32_t size) const {
  if (status == kDeviceSuccess && count == size) return {};
  std::string text = std::to_string(count) + " of " + std::to_string(size) + " bytes";
  if (status != kDeviceSuccess) text += ": " + inner_->describeStatus(status);
  return text;
}

DeviceStatus TracingLibrary::read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                                  std::uint32_t& transferred) {
  transferred = 0;
  const DeviceStatus status = inner_->read(handle, buffer, size, transferred);
  // The count is capped at `size`, so the trace never reads past the caller's buffer.
  trace_->record(portOf(handle), false, buffer, std::min(transferred, size),
                 failure(status, transferred, size));
  return status;
}

DeviceStatus TracingLibrary::write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                                   std::uint32_t& transferred) {
  transferred = 0;
  const DeviceStatus status = inner_->write(handle, buffer, size, transferred);
  // The packet as it was meant to go, whatever part of it went.
  trace_->record(portOf(handle), true, buffer, size, failure(status, transferred, size));
  return status;
}

}  // namespace pager
