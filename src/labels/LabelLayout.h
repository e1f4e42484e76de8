#pragma once
// Where labels go: one 62 x 29 mm label per page of a roll, or 24 to an A4 sheet (3 across, 8
// down, 70 x 37.125 mm each, edge to edge as such sheets are cut).

#include <QRectF>
#include <QSizeF>

#include "labeljobs/LabelStyle.h"

namespace pager::labels {

struct LayoutGeometry {
  QSizeF page;   // mm
  QSizeF label;  // mm
  int columns = 1;
  int rows = 1;
  double marginMm =
      1.5;  // kept clear inside each label: a sheet's outer labels lie where printers do not print

  int perPage() const { return columns * rows; }
  // The `place`th label of a page (0 is the top left, along the row first), in mm.
  QRectF labelRect(int place) const;
};

const LayoutGeometry& layoutGeometry(LabelLayout layout);

}  // namespace pager::labels
