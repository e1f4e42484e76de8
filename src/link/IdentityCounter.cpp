#include "link/IdentityCounter.h"

#include "link/WritePager.h"

namespace pager {

IdentityCounter::IdentityCounter(const PagerSettings& first, std::uint32_t addressStep)
    : next_(first), addressStep_(addressStep) {}

PagerSettings IdentityCounter::take() {
  const std::lock_guard lock(mutex_);
  PagerSettings taken = next_;
  // An identity no pager takes stays the next one, so the counter never wraps round past it.
  if (!identityOverflow(next_)) advanceIdentity(next_, addressStep_);
  return taken;
}

PagerSettings IdentityCounter::next() const {
  const std::lock_guard lock(mutex_);
  return next_;
}

}  // namespace pager
