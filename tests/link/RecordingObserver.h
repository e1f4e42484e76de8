/*
 * Turns a transfer's notifications into state that a test can read later or from another thread.
 * They pass through `record` into one ordered log, except for progress steps, which only move the
 * counters. One mutex guards the log, the failure and the counters, and `record` takes it itself,
 * so no method may call it with the lock held. beforeDismiss is not guarded and must be set before
 * the transfer starts.
 */
#pragma once
// An observer for tests: every call becomes one line of an event log, and the progress bar's
// position is followed.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/TransferObserver.h"

namespace pager::test {

class RecordingObserver final : public TransferObserver {
 public:
  void linkFailed(const PacketFailure& failure) override {
    record("linkFailed");
    // Locked only after `record` has released the mutex, so another thread may see the event
    // shortly before the failure is stored.
    const std::lock_guard lock(mutex_);
    failure_ = failure;
  }
  void showMessage(std::string_view text, MessageIcon icon) override {
    record(std::string(text) + (icon == MessageIcon::error ? " [error]" : " [information]"));
    // Called with no lock held, so the function may itself use events() or clear().
    if (beforeDismiss) beforeDismiss();
  }
  void setProgressRange(int lowest, int highest) override {
    record("range " + std::to_string(lowest) + "-" + std::to_string(highest));
  }
  void setProgressPosition(int position) override {
    record("position " + std::to_string(position));
    const std::lock_guard lock(mutex_);
    position_ = position;
  }
  void stepProgress() override {
    const std::lock_guard lock(mutex_);
    ++position_;
    ++steps_;
  }
  void refreshAllPages() override { record("refreshAllPages"); }
  void refreshAddressPage() override { record("refreshAddressPage"); }
  void refreshFunctionPage() override { record("refreshFunctionPage"); }

  // Events other than progress steps, in order.
  std::vector<std::string> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> shown;
    for (const std::string& e : events()) {
      // Only showMessage writes lines that end in a bracket, from the icon's suffix, so the ending
      // is enough to pick out messages.
      if (e.ends_with("]")) shown.push_back(e);
    }
    return shown;
  }
  std::optional<PacketFailure> failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
  }
  int position() const {
    const std::lock_guard lock(mutex_);
    return position_;
  }
  int steps() const {
    const std::lock_guard lock(mutex_);
    return steps_;
  }

  // Resets what was recorded but keeps beforeDismiss, so it still runs in the next transfer.
  void clear() {
    const std::lock_guard lock(mutex_);
    events_.clear();
    failure_.reset();
    position_ = 0;
    steps_ = 0;
  }

  // Runs while a message is shown, before it is dismissed (on the transfer's thread).
  std::function<void()> beforeDismiss;

 private:
  void record(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::optional<PacketFailure> failure_;
  int position_ = 0;
  int steps_ = 0;
};

}  // namespace pager::test
