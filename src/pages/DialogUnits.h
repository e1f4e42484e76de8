#pragma once
// Dialog units as the templates mean them: a quarter of the dialog font's average character
// width across, an eighth of its height down.

#include <QFont>
#include <QRect>
#include <QSize>

#include "pages/DialogTemplate.h"

namespace pager {

// The template's font. The templates name a Chinese system font that Linux lacks; a CJK font
// that holds the same glyphs stands in for it, at the same point size.
QFont dialogFont(const DialogTemplate& dialog);

inline constexpr const char* kStandInFontFamily = "WenQuanYi Zen Hei Sharp";

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int baseWidth() const { return baseWidth_; }
  int baseHeight() const { return baseHeight_; }

  QRect toPixels(const DialogRect& rect) const;
  QSize toPixels(int width, int height) const;

 private:
  int baseWidth_;
  int baseHeight_;
};

}  // namespace pager
