#pragma once
// The identities of a series programmed on several programmers at once: one counter hands them
// out, each once, in the order they are asked for, so that no two pagers get the same address 1
// or serial number and none is passed over.

#include <cstdint>
#include <mutex>

#include "image/PagerSettings.h"

namespace pager {

class IdentityCounter {
 public:
  // The first pager gets the settings `first`; each one after it the identity advanced as a
  // verified WRITE advances it (advanceIdentity), by `addressStep` for address 1.
  IdentityCounter(const PagerSettings& first, std::uint32_t addressStep);

  // The settings of the next pager, with its identity. Past the last address 1 or serial number
  // it carries an identityOverflow; the counter then hands out nothing new.
  PagerSettings take();
  // The settings the next take() gives, without taking them.
  PagerSettings next() const;

 private:
  mutable std::mutex mutex_;
  PagerSettings next_;
  std::uint32_t addressStep_;
};

}  // namespace pager
