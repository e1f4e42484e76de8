// A Chinese label shows its captions in real glyphs: the label's font has every one of them, so
// none is drawn as a box.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QList>

#include "labels/LabelText.h"

namespace pager {
namespace {

TEST(LabelFont, TheChineseFontHasAGlyphForEveryCaption) {
  const QFont font = labels::labelFont(labels::LabelLanguage::chinese, 40);
  const QFontMetrics metrics(font);
  const labels::LabelCaptions& captions = labels::labelCaptions(labels::LabelLanguage::chinese);
  for (const QString& caption :
       {captions.address, captions.serial, captions.pool, captions.source, captions.date}) {
    for (const char32_t character : caption.toUcs4())
      EXPECT_TRUE(metrics.inFontUcs4(character))
          << QFontInfo(font).family().toStdString() << " lacks U+" << std::hex
          << static_cast<unsigned>(character) << ": scripts/install-deps installs fonts-noto-cjk";
  }
}

}  // namespace
}  // namespace pager
