#pragma once
// The pauses a transfer keeps between programmer packets. Tests record them instead of sleeping.

#include <chrono>

namespace pager {

class Pauses {
 public:
  virtual ~Pauses() = default;
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// Real sleeps of the calling thread.
class SleepingPauses final : public Pauses {
 public:
  void pause(std::chrono::milliseconds duration) override;
};

}  // namespace pager
