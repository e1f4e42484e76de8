#include "labels/LabelLayout.h"

namespace pager::labels {

QRectF LayoutGeometry::labelRect(int place) const {
  return {QPointF((place % columns) * label.width(), (place / columns) * label.height()), label};
}

const LayoutGeometry& layoutGeometry(LabelLayout layout) {
  static const LayoutGeometry roll{{62, 29}, {62, 29}, 1, 1, 1.5};
  static const LayoutGeometry sheet{{210, 297}, {70, 37.125}, 3, 8, 4};
  return layout == LabelLayout::sheet ? sheet : roll;
}

}  // namespace pager::labels
