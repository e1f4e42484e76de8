// The window's round through libusb: two programmers that umockdev emulates at the usbdevfs level
// (run under umockdev-wrapper), one pager each, written at once from F6.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "AppTestSupport.h"
#include "UsbTestbed.h"
#include "app/MainWindow.h"
#include "image/ImageCodec.h"
#include "link/usb/UsbDeviceLibrary.h"
#include "pages/TemplatePage.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager::test {
namespace {

TEST(UsbWindow, ARoundWritesBothEmulatedProgrammersThroughLibusb) {
  PagerFlash first;
  PagerFlash second;
  UsbTestbed testbed;  // outlives the library: libusb has to exit before the testbed goes
  testbed.plug({}, &first);
  testbed.plug({}, &second);
  const QTemporaryDir folder;
  const std::unique_ptr<DeviceLibrary> library = makeUsbLibrary();
  RecordingPauses pauses;
  {
    MainWindow window(*library, kTestLocalTime, pauses, folder.path().toStdString(),
                      {folder.filePath("log.sqlite3").toStdString(), true});
    window.show();
    applyIdentity(window.settings(), {1234567, "0000000101"});
    window.refreshAllPages();
    for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}})
      qobject_cast<QAbstractButton*>(window.page(page)->control(box))->click();
    testing::ModalWatcher watcher;
    QTest::keyClick(&window, Qt::Key_F6);
    ASSERT_TRUE(testing::waitUntil([&] { return !window.transferBusy() && watcher.count() == 1; }, 60000));
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Information) << watcher.seen()[0].text.toStdString();
    // Without a default.sav the window starts with the pager's initial settings, in Chinese.
    EXPECT_TRUE(watcher.seen()[0].text.startsWith("本轮写码结束：写入2台，失败0台，拒绝0台。"))
        << watcher.seen()[0].text.toStdString();
  }
  for (const auto& [pager, identity] : {std::pair{&first, Identity{1234567, "0000000101"}},
                                        std::pair{&second, Identity{1234568, "0000000102"}}}) {
    PagerSettings written;
    decodeSettings(pager->toImage(), written);
    EXPECT_EQ(identityOf(written), identity);
  }
}

}  // namespace
}  // namespace pager::test
