/*
 * Gives each reference to the two umockdev objects a single owner, so it is dropped once: move
 * construction leaves the source null, and the destructor skips nulls.
 */
#include "EmulatedUrb.h"

#include <linux/usbdevice_fs.h>

#include <utility>

namespace pager::test {

EmulatedUrb::~EmulatedUrb() {
  if (buffer_) g_object_unref(buffer_);
  if (urb_) g_object_unref(urb_);
}

EmulatedUrb::EmulatedUrb(EmulatedUrb&& other) noexcept
    : urb_(std::exchange(other.urb_, nullptr)), buffer_(std::exchange(other.buffer_, nullptr)) {}

// Swaps, so the old pair is released by the other object's destructor.
EmulatedUrb& EmulatedUrb::operator=(EmulatedUrb&& other) noexcept {
  std::swap(urb_, other.urb_);
  std::swap(buffer_, other.buffer_);
  return *this;
}

usbdevfs_urb& EmulatedUrb::fields() const { return *reinterpret_cast<usbdevfs_urb*>(urb_->data); }

void EmulatedUrb::finish(int status, int actualLength) const {
  fields().status = status;
  fields().actual_length = actualLength;
}

}  // namespace pager::test
