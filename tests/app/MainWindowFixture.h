#pragma once
// A main window started in its own folder against the simulated programmer.

#include <QPushButton>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/MainWindow.h"
#include "link/Pauses.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/ForwardingLibrary.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager::testing {

// Counts how often the window asks for the device list: once at start-up, then once per tick
// while no programmer is open.
class PollCountingLibrary final : public test::ForwardingLibrary {
 public:
  using ForwardingLibrary::ForwardingLibrary;
  int polls() const { return polls_; }

  DeviceStatus deviceCount(std::uint32_t& count) override {
    ++polls_;
    return ForwardingLibrary::deviceCount(count);
  }

 private:
  std::atomic<int> polls_{0};
};

// The ways a technician ends the window.
enum class Ending { exitButton, enterOnExit, escape, closeBox, altF4 };
inline constexpr Ending kEndings[] = {Ending::exitButton, Ending::enterOnExit, Ending::escape,
                                      Ending::closeBox, Ending::altF4};
std::string endingName(Ending ending);
inline void PrintTo(Ending ending, std::ostream* out) { *out << endingName(ending); }
// Ends `window` as the technician would, `ending` that way.
void endWindow(MainWindow& window, Ending ending);

// Waits until the transfer has ended and `messages` boxes have been shown; what the worker
// posted before it ended has been carried out when this returns.
bool transferEnded(const MainWindow& window, const ModalWatcher& watcher, std::size_t messages);

// A case's name as a test's name: its letters and digits, each other character an underscore.
std::string testName(std::string name);

// What a WRITE showed, and how often it asked about a duplicate.
struct WriteAnswered {
  std::size_t questions = 0;
  std::vector<SeenModal> seen;
};

class MainWindowTest : public StartFolder {
 protected:
  void TearDown() override { window_.reset(); }

  // The window stamps with the tests' fixed time; its transfers keep `pauses`, without them
  // unless a test asks for real ones. It talks to `library`, the simulated one unless a test
  // brings its own.
  void start(DeviceLibrary& library, Pauses& pauses) {
    window_ =
        std::make_unique<MainWindow>(library, test::kTestLocalTime, pauses, folderPath().toStdString(), log_);
    window_->show();
  }
  void start(Pauses& pauses) { start(polled_, pauses); }
  void start() { start(recordedPauses_); }

  // A default.sav in the start folder holding `settings`.
  void writeDefaultImage(PagerSettings settings);
  void writeDefaultImage(std::uint8_t language);

  QPushButton* button(MainControl id) const { return mainButton(*window_, id); }
  // An item of the window's menu, by its object name; nullptr when there is none.
  QAction* menuItem(const char* name) const;
  // Through the window's menu and the dialog's "Use this pool", or "No pool" for "".
  void choosePool(const std::string& pool);
  // The pager on the programmer: configured with `held`, or blank without.
  void putPager(const std::optional<PagerSettings>& held);
  // WRITE pressed, its question of a duplicate answered Yes when `yes` and No else, every other box
  // confirmed, until the transfer has ended with `boxes` shown.
  WriteAnswered writeAnswering(bool yes, std::size_t boxes);
  // Settings as the technician would have typed them: into the pages, through their controls.
  void showSettings(const PagerSettings& settings);

  // The window's programming log, in the test's folder unless a test chooses another.
  LogChoice log_{path(QStringLiteral("data/log.sqlite3")).toStdString()};
  SimulatedLibrary library_;
  PollCountingLibrary polled_{library_};
  test::RecordingPauses recordedPauses_;
  SleepingPauses realPauses_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace pager::testing
