#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <string_view>

#include "MainWindowFixture.h"
#include "app/AppOptions.h"
#include "link/DeviceLibraryFactory.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

using testing::MainWindowTest;
using testing::ModalWatcher;
using testing::transferEnded;
using testing::waitUntil;

// A fault asked of `pagerprog --simulator` through the environment, and what the window makes
// of it.
struct SimulatorFault {
  const char* name;
  const char* variable;  // PAGERCTL_SIMULATOR_FAULT
  MainControl button;    // the transfer it strikes
  std::string_view message;
  bool programmerStays;  // whether READ and WRITE come back
};

void PrintTo(const SimulatorFault& c, std::ostream* out) { *out << c.name; }

class MainWindowSimulatorFault : public MainWindowTest, public ::testing::WithParamInterface<SimulatorFault> {
 protected:
  // The simulated programmer as pagerprog --simulator makes it.
  void SetUp() override {
    MainWindowTest::SetUp();
    const testing::SimulatorFaultVariable variable(GetParam().variable);
    const AppOptions options = parseAppOptions({"--simulator"});
    ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    devices_ = makeDeviceLibrary(options.devices);
  }

  bool editingEnabled() const {
    return button(kSaveButton)->isEnabled() && button(kLoadButton)->isEnabled() &&
           window_->page(kFunctionPage)->isEnabled();
  }
  bool transfersEnabled() const {
    return button(kReadButton)->isEnabled() && button(kWriteButton)->isEnabled();
  }

  DeviceBackend devices_;
};

TEST_P(MainWindowSimulatorFault, ShowsTheSystemsMessageAndLeavesTheWindowUsable) {
  start(*devices_.library, recordedPauses_);
  ModalWatcher watcher;

  button(GetParam().button)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 1));
  EXPECT_EQ(watcher.seen()[0].text, QString::fromUtf8(GetParam().message));
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.seen()[0].owner, window_.get());
  EXPECT_TRUE(editingEnabled());
  // The log keeps the failed transfer with the same message.
  const LogQueryResult logged = queryRecords(*std::make_unique<SqliteLog>(log_.location), {});
  ASSERT_EQ(logged.records.size(), 1U) << logged.message;
  EXPECT_EQ(logged.records[0].outcome, GetParam().message);

  if (!GetParam().programmerStays) {
    QTest::qWait(3 * kTimerPeriodMs);
    EXPECT_FALSE(button(kReadButton)->isEnabled());
    EXPECT_FALSE(button(kWriteButton)->isEnabled());
    EXPECT_EQ(watcher.count(), 1U);
    return;
  }
  // The fault has struck: the programmer opens again at a tick, and the next WRITE goes through,
  // replies that the failed transfer left unread notwithstanding.
  ASSERT_TRUE(waitUntil([&] { return transfersEnabled(); }));
  button(kWriteButton)->click();
  ASSERT_TRUE(transferEnded(*window_, watcher, 2));
  EXPECT_EQ(watcher.seen()[1].text, QString::fromUtf8(kWriteOkMessage));
  EXPECT_TRUE(editingEnabled());
  EXPECT_TRUE(transfersEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MainWindowSimulatorFault,
    ::testing::Values(
        SimulatorFault{"WriteLosesAPacket", "failed-write@300", kWriteButton, kLinkFailureMessage, true},
        SimulatorFault{"ReadGetsAShortReply", "short-reply@30", kReadButton, kLinkFailureMessage, true},
        SimulatorFault{"ReadLosesAReply", "failed-read@30", kReadButton, kLinkFailureMessage, true},
        SimulatorFault{"ReadTimesOut", "timeout@1", kReadButton, kLinkFailureMessage, true},
        SimulatorFault{"ProgrammerUnpluggedDuringRead", "unplug@10", kReadButton, kLinkFailureMessage, false},
        SimulatorFault{"WriteReadsBackAWrongByte", "wrong-byte@1456", kWriteButton, kWriteErrorMessage,
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
