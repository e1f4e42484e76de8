#pragma once
// A main window started in its own folder against the simulated programmer.

#include <QPushButton>
#include <atomic>
#include <memory>

#include "AppTestSupport.h"
#include "app/COndrelDlg.h"
#include "image/Clock.h"
#include "link/sim/SimulatedLibrary.h"

namespace pager::testing {

// Transfers without their pauses, and a fixed encode stamp.
class InstantClock final : public Clock {
 public:
  LocalTime now() const override { return {2024, 5, 6, 7, 8}; }
  void pause(std::chrono::milliseconds) override {}
};

// Counts how often the window asks for the device list: once at start-up, then once per tick
// while no programmer is open.
class PollCountingLibrary final : public DeviceLibrary {
 public:
  explicit PollCountingLibrary(DeviceLibrary& inner) : inner_(inner) {}
  int polls() const { return polls_; }

  DeviceStatus deviceCount(std::uint32_t& count) override {
    ++polls_;
    return inner_.deviceCount(count);
  }
  DeviceStatus deviceString(std::uint32_t index, std::string& text, std::uint32_t option) override {
    return inner_.deviceString(index, text, option);
  }
  DeviceStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return inner_.setTimeouts(readMs, writeMs);
  }
  DeviceStatus open(std::uint32_t index, DeviceHandle& handle) override { return inner_.open(index, handle); }
  DeviceStatus close(DeviceHandle handle) override { return inner_.close(handle); }
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    return inner_.read(handle, buffer, size, transferred);
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    return inner_.write(handle, buffer, size, transferred);
  }

 private:
  DeviceLibrary& inner_;
  std::atomic<int> polls_{0};
};

class MainWindowTest : public StartFolder {
 protected:
  void TearDown() override {
    window_.reset();
    StartFolder::TearDown();
  }

  void start(Clock& clock) {
    window_ = std::make_unique<COndrelDlg>(polled_, clock);
    window_->show();
  }
  void start() { start(instantClock_); }

  // A default.sav in the start folder holding `settings`.
  void writeDefaultImage(PagerSettings settings);
  void writeDefaultImage(std::uint8_t language);

  QPushButton* button(MainControl id) const { return mainButton(*window_, id); }
  // Settings as the technician would have typed them: into the pages, through their controls.
  void showSettings(const PagerSettings& settings);

  SimulatedLibrary library_;
  PollCountingLibrary polled_{library_};
  InstantClock instantClock_;
  SystemClock realClock_;
  std::unique_ptr<COndrelDlg> window_;
};

}  // namespace pager::testing
