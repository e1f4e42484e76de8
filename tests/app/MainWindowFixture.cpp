#include "MainWindowFixture.h"

#include <QCoreApplication>

#include "files/ImageFile.h"
#include "image/ImageCodec.h"

namespace pager::testing {

bool transferEnded(const COndrelDlg& window, const ModalWatcher& watcher, std::size_t messages) {
  constexpr int kTransferTimeoutMs = 60000;
  const bool ended =
      waitUntil([&] { return !window.transferBusy() && watcher.count() >= messages; }, kTransferTimeoutMs);
  QCoreApplication::processEvents();
  return ended && watcher.count() == messages;
}

void MainWindowTest::writeDefaultImage(PagerSettings settings) {
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  ASSERT_TRUE(saveImageFile(image, path(kDefaultImageName).toStdString()).ok);
}

void MainWindowTest::writeDefaultImage(std::uint8_t language) {
  PagerSettings settings;
  settings.function.language = language;
  writeDefaultImage(settings);
}

void MainWindowTest::showSettings(const PagerSettings& settings) {
  window_->settings() = settings;
  window_->refreshAllPages();
}

}  // namespace pager::testing
