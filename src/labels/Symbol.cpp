#include "labels/Symbol.h"

#include <algorithm>

namespace pager::labels {

void paintSymbol(QPainter& painter, const QRectF& area, const Symbol& symbol) {
  const int across = symbol.columns + 2 * symbol.quietZone;
  const int down = symbol.rows == 1 ? 1 : symbol.rows + 2 * symbol.quietZone;
  const double module =
      symbol.rows == 1 ? area.width() / across : std::min(area.width() / across, area.height() / down);
  const double moduleHeight = symbol.rows == 1 ? area.height() : module;
  const double left = area.left() + (area.width() - module * across) / 2 + module * symbol.quietZone;
  const double top = symbol.rows == 1
                         ? area.top()
                         : area.top() + (area.height() - module * down) / 2 + module * symbol.quietZone;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (int row = 0; row < symbol.rows; ++row) {
    // Runs of dark modules as one rectangle each: no seams between neighbours.
    for (int column = 0; column < symbol.columns;) {
      if (!symbol.isDark(column, row)) {
        ++column;
        continue;
      }
      int end = column;
      while (end < symbol.columns && symbol.isDark(end, row)) ++end;
      painter.drawRect(
          QRectF(left + column * module, top + row * moduleHeight, (end - column) * module, moduleHeight));
      column = end;
    }
  }
  painter.restore();
}

}  // namespace pager::labels
