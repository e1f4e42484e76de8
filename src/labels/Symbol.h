#pragma once
// A bar code's modules, as the symbol libraries lay them out, drawn as filled squares so that a
// PDF keeps them sharp at any zoom and a printer prints them on its own dots.

#include <QPainter>
#include <QRectF>
#include <vector>

namespace pager::labels {

struct Symbol {
  int columns = 0;
  int rows = 0;            // 1 for a linear code, drawn as tall as its rectangle
  std::vector<bool> dark;  // row by row
  int quietZone = 0;       // the light modules a reader needs around it, on each side

  bool isDark(int column, int row) const { return dark[static_cast<std::size_t>(row * columns + column)]; }
};

// Draws `symbol` with its quiet zone inside `area`, the modules as large as fit: square for a
// matrix code, full height for a linear one.
void paintSymbol(QPainter& painter, const QRectF& area, const Symbol& symbol);

}  // namespace pager::labels
