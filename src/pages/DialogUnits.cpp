#include "pages/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace pager {

namespace {

// Rounded a * b / c, the way dialog units are mapped to pixels.
int mulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

}  // namespace

QFont dialogFont(const DialogTemplate& dialog) {
  const QString family =
      QFontDatabase::hasFamily(dialog.fontFamily) ? dialog.fontFamily : QString(kStandInFontFamily);
  QFont font(family, dialog.pointSize);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  // The average width of the Latin letters, rounded, not the font's own average: a CJK font
  // counts its full-width glyphs in that one, which would make every dialog twice as wide.
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  baseWidth_ = (letters / 26 + 1) / 2;
  baseHeight_ = metrics.height();
}

QRect DialogUnits::toPixels(const DialogRect& rect) const {
  return {mulDiv(rect.x, baseWidth_, 4), mulDiv(rect.y, baseHeight_, 8), mulDiv(rect.width, baseWidth_, 4),
          mulDiv(rect.height, baseHeight_, 8)};
}

QSize DialogUnits::toPixels(int width, int height) const {
  return {mulDiv(width, baseWidth_, 4), mulDiv(height, baseHeight_, 8)};
}

}  // namespace pager
