// "Why is no programmer found?" in the window's menu: there while READ and WRITE are grey, gone
// once a programmer opens, and showing the connection doctor's findings of the system it is given,
// in the words pagerctl doctor prints, under the window's own texts in its language.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <future>
#include <mutex>
#include <thread>

#include "FixtureSystem.h"
#include "MainWindowFixture.h"
#include "app/Captions.h"
#include "app/ConnectionDoctorBox.h"
#include "app/DoctorSystem.h"
#include "link/ProgrammerLink.h"
#include "link/doctor/ConnectionDoctor.h"
#include "link/doctor/DoctorReportText.h"
#include "link/usb/UsbIdList.h"
#include "support/ForwardingLibrary.h"

namespace pager::testing {
namespace {

constexpr const char* kFix = "flatpak override --user --device=all org.example.Pagerprog";

// Holds every device list asked for off the window's thread until the test lets it go; the
// window's own watch lists the devices as before.
class GatedLibrary final : public test::ForwardingLibrary {
 public:
  using ForwardingLibrary::ForwardingLibrary;
  void open() {
    std::call_once(opening_, [this] { gate_.set_value(); });
  }
  int windowLists() const { return windowLists_; }

  DeviceStatus deviceCount(std::uint32_t& count) override {
    if (std::this_thread::get_id() == window_)
      ++windowLists_;
    else
      opened_.wait();
    return ForwardingLibrary::deviceCount(count);
  }

 private:
  const std::thread::id window_ = std::this_thread::get_id();
  std::atomic<int> windowLists_{0};
  std::once_flag opening_;
  std::promise<void> gate_;
  std::shared_future<void> opened_ = gate_.get_future().share();
};

class MainWindowDoctor : public MainWindowTest {
 protected:
  // The window in `language` on a programmer that is not plugged in.
  void startUnplugged(std::uint8_t language = 2) {
    writeDefaultImage(language);
    station_.unplug("1-1");
    start(gated_, recordedPauses_);
  }

  // A flatpak sandbox that shows no USB device, and no udev rule: problems, each with its fix.
  std::shared_ptr<test::FixtureSystem> sandboxed() const {
    auto system = std::make_shared<test::FixtureSystem>(path(QStringLiteral("system")).toStdString());
    system->file("/.flatpak-info", "[Application]\nname=org.example.Pagerprog\nruntime=runtime/x\n");
    system->file("/etc/passwd", "alice:x:1000:1000::/home/alice:/bin/sh\n");
    return system;
  }

  // The doctor's box from the window's menu, its findings awaited; `look` sees it before it closes.
  void openDoctor(const std::function<void(ConnectionDoctorBox&)>& look) {
    ModalWatcher watcher([this, &look](QWidget* modal) {
      auto* box = dynamic_cast<ConnectionDoctorBox*>(modal);
      ASSERT_NE(box, nullptr);
      gated_.open();
      box->waitForFindings();
      look(*box);
      closeModal(box);
    });
    menuItem("connectionDoctor")->trigger();
    EXPECT_EQ(watcher.count(), 1U);
  }

  SimulatedLibrary station_{SimulatedLibrary::programmers(1)};
  GatedLibrary gated_{station_};
  const SystemUser alice_{1000, 1000, {1000}, "alice"};
};

TEST_F(MainWindowDoctor, IsInTheMenuOnlyWhileNoProgrammerIsOpen) {
  startUnplugged();
  QAction* doctor = menuItem("connectionDoctor");
  ASSERT_NE(doctor, nullptr);
  EXPECT_FALSE(button(kReadButton)->isEnabled());
  EXPECT_TRUE(doctor->isVisible());

  station_.plugIn("1-1");
  ASSERT_TRUE(waitUntil([&] { return button(kReadButton)->isEnabled(); }));
  EXPECT_FALSE(doctor->isVisible());
}

TEST_F(MainWindowDoctor, ExaminesWhileTheWindowGoesOn) {
  const DoctorSystemStandIn standIn({sandboxed(), alice_});
  startUnplugged();
  ModalWatcher watcher([&](QWidget* modal) {
    auto* box = dynamic_cast<ConnectionDoctorBox*>(modal);
    ASSERT_NE(box, nullptr);
    // The examination waits for the device list; the box is shown and the window's timer ticks.
    EXPECT_EQ(box->findings(), windowText("doctorExamining", false));
    EXPECT_TRUE(box->lastLine().isEmpty());
    const int before = gated_.windowLists();
    EXPECT_TRUE(waitUntil([&] { return gated_.windowLists() > before + 2; }));
    gated_.open();
    box->waitForFindings();
    EXPECT_TRUE(box->lastLine().startsWith(QStringLiteral("no programmer opens")));
    closeModal(box);
  });
  menuItem("connectionDoctor")->trigger();
  EXPECT_EQ(watcher.count(), 1U);
}

TEST_F(MainWindowDoctor, ShowsTheFindingsOfTheSystemAsPagerctlDoctorPrintsThem) {
  const std::shared_ptr<test::FixtureSystem> system = sandboxed();
  const DoctorSystemStandIn standIn({system, alice_});
  startUnplugged();
  SimulatedLibrary none{std::vector<SimulatedDevice>{}};
  const DoctorReport expected =
      examineConnection({*system, alice_, usbIdsFromEnvironment(), std::string(kProgrammerSerial)}, none);

  openDoctor([&](ConnectionDoctorBox& box) {
    EXPECT_EQ(box.findings().toStdString(), doctorFindingsText(expected));
    EXPECT_EQ(box.lastLine().toStdString(), "no programmer opens: 4 problems above, each with its fix");
    EXPECT_TRUE(box.findings().contains(QRegularExpression(
        QStringLiteral("^\\[problem\\] .*inside the flatpak sandbox"), QRegularExpression::MultilineOption)));
    EXPECT_TRUE(box.findChild<QPlainTextEdit*>("findings")->isReadOnly());

    // A fix selected and copied is the command alone; with nothing selected, Copy takes it all.
    auto* findings = box.findChild<QPlainTextEdit*>("findings");
    QTextCursor cursor = findings->document()->find(QString::fromLatin1(kFix));
    ASSERT_FALSE(cursor.isNull());
    findings->setTextCursor(cursor);
    box.findChild<QPushButton*>("copy")->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kFix);
    findings->moveCursor(QTextCursor::End);
    box.findChild<QPushButton*>("copy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), box.findings() + box.lastLine() + '\n');
  });
}

TEST_F(MainWindowDoctor, SpeaksTheWindowsLanguageAroundTheFindings) {
  const DoctorSystemStandIn standIn({sandboxed(), alice_});
  for (const std::uint8_t language : {std::uint8_t{0}, std::uint8_t{2}}) {
    SCOPED_TRACE(language);
    const bool chinese = language == 0;
    startUnplugged(language);
    EXPECT_EQ(menuItem("connectionDoctor")->text(), windowText("doctorItem", chinese));
    openDoctor([&](ConnectionDoctorBox& box) {
      EXPECT_EQ(box.windowTitle(), windowText("doctorTitle", chinese));
      EXPECT_EQ(box.findChild<QPushButton*>("copy")->text(), windowText("doctorCopy", chinese));
      EXPECT_EQ(box.findChild<QPushButton*>("close")->text(), windowText("close", chinese));
      QStringList labels;
      for (const QLabel* label : box.findChildren<QLabel*>()) labels << label->text();
      EXPECT_TRUE(labels.contains(windowText("doctorHeading", chinese)));
    });
    window_.reset();
  }
  EXPECT_NE(windowText("doctorTitle", true), windowText("doctorTitle", false));
}

}  // namespace
}  // namespace pager::testing
