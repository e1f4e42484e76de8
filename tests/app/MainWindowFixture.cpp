#include "MainWindowFixture.h"

#include "files/ImageFile.h"
#include "image/ImageCodec.h"

namespace pager::testing {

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
