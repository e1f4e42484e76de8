#pragma once
// A URB the host submitted, held until it is reaped: the client's usbdevfs_urb and its buffer, as
// umockdev copied them over. Changes are written back to the client when the URB is reaped.

#include <umockdev.h>

#include <cstdint>

struct usbdevfs_urb;

namespace pager::test {

class EmulatedUrb {
 public:
  EmulatedUrb(UMockdevIoctlData* urb, UMockdevIoctlData* buffer) : urb_(urb), buffer_(buffer) {}
  ~EmulatedUrb();
  EmulatedUrb(EmulatedUrb&& other) noexcept;
  EmulatedUrb& operator=(EmulatedUrb&& other) noexcept;
  EmulatedUrb(const EmulatedUrb&) = delete;
  EmulatedUrb& operator=(const EmulatedUrb&) = delete;

  usbdevfs_urb& fields() const;
  std::uint8_t* buffer() const { return buffer_ ? buffer_->data : nullptr; }
  unsigned long clientAddress() const { return urb_->client_addr; }
  UMockdevIoctlData* data() const { return urb_; }
  void finish(int status, int actualLength) const;

 private:
  UMockdevIoctlData* urb_;
  UMockdevIoctlData* buffer_;
};

}  // namespace pager::test
