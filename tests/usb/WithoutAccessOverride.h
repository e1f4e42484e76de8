#pragma once
// Root passes every file permission check; taking that away from this thread lets a test meet
// a device node it may not open, as a user without the udev rule does.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pager::test {

class WithoutAccessOverride {
 public:
  WithoutAccessOverride() {
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header_, reduced);
  }
  ~WithoutAccessOverride() { syscall(SYS_capset, &header_, saved_); }
  WithoutAccessOverride(const WithoutAccessOverride&) = delete;
  WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

}  // namespace pager::test
