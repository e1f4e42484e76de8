/*
 * Names a field by geometry alone: the template's rectangles decide which boxes and labels belong
 * to it, and the built widgets then supply the words. CaptionFinder returns positions in the
 * template's control list, and fieldCaption looks up the same positions in the control table, so
 * the two must run in the same order. The column head is asked for only when no group box
 * surrounds the field, while the row label is added in either case.
 */
#include "pages/FieldCaption.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "pages/DialogTemplate.h"
#include "pages/TemplateBuilder.h"

namespace pager {

namespace {

// A drop-down list's rectangle holds its open list; closed, it is as high as an edit.
constexpr int kClosedListHeight = 14;

int right(const DialogRect& r) { return r.x + r.width; }
int bottom(const DialogRect& r) { return r.y + r.height; }
// A list at y 20 with height 60 ends at 34 here, not 80, so a field placed below the closed list
// still counts as being under it.
int shownBottom(const ControlSpec& c) {
  return c.rect.y +
         (c.kind == ControlKind::list ? std::min(c.rect.height, kClosedListHeight) : c.rect.height);
}

// Edges may coincide: a field flush with its box is still inside it.
bool contains(const DialogRect& outer, const DialogRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && right(inner) <= right(outer) &&
         bottom(inner) <= bottom(outer);
}

// Rectangles that only touch share nothing: with x 10 and width 20, a neighbour starting at 30 is
// in another column.
bool sharesColumn(const DialogRect& a, const DialogRect& b) { return a.x < right(b) && b.x < right(a); }
bool sharesRow(const DialogRect& a, const DialogRect& b) { return a.y < bottom(b) && b.y < bottom(a); }

// A label before the field on its row may end a little inside it.
constexpr int kRowLabelOverlap = 2;

// Keeps references into the template, so it must not outlive it. An index out of range throws from
// at().
class CaptionFinder {
 public:
  CaptionFinder(const DialogTemplate& dialog, std::size_t index)
      : controls_(dialog.controls), field_(dialog.controls.at(index)) {}

  std::vector<std::size_t> groupBoxes() const {
    std::vector<std::size_t> boxes;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      if (shown(i, ControlKind::groupBox) && contains(controls_[i].rect, field_.rect)) boxes.push_back(i);
    }
    // Boxes around one field are normally nested, so the larger area is the outer box and comes
    // first.
    std::sort(boxes.begin(), boxes.end(), [this](std::size_t a, std::size_t b) {
      return area(controls_[a].rect) > area(controls_[b].rect);
    });
    return boxes;
  }

  // The nearest label above the field in its column, past fields of the field's own kind only.
  std::optional<std::size_t> columnHead() const {
    std::vector<std::size_t> above;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      const ControlSpec& c = controls_[i];
      // The address comparison leaves out the field itself, which works because field_ refers to
      // an element of this same vector.
      if (!c.hidden && &c != &field_ && shownBottom(c) <= field_.rect.y && sharesColumn(c.rect, field_.rect))
        above.push_back(i);
    }
    // Nearest first. The walk then stops at the first label or at the first control of another
    // kind: an edit below two edits and a label gets that label, but a button in between leaves it
    // without a head.
    std::sort(above.begin(), above.end(), [this](std::size_t a, std::size_t b) {
      return shownBottom(controls_[a]) > shownBottom(controls_[b]);
    });
    for (const std::size_t i : above) {
      if (controls_[i].kind == ControlKind::label) return i;
      if (controls_[i].kind != field_.kind) break;
    }
    return std::nullopt;
  }

  // The nearest label that ends before the field on its row.
  std::optional<std::size_t> rowLabel() const {
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      const DialogRect& r = controls_[i].rect;
      // With the field at x 50, a label ending at 52 still qualifies and one ending at 53 does
      // not.
      if (!shown(i, ControlKind::label) || !sharesRow(r, field_.rect) ||
          right(r) > field_.rect.x + kRowLabelOverlap)
        continue;
      if (!nearest || right(r) > right(controls_[*nearest].rect)) nearest = i;
    }
    return nearest;
  }

 private:
  static int area(const DialogRect& r) { return r.width * r.height; }
  bool shown(std::size_t i, ControlKind kind) const {
    return controls_[i].kind == kind && !controls_[i].hidden;
  }

  const std::vector<ControlSpec>& controls_;
  const ControlSpec& field_;
};

}  // namespace

QString fieldCaption(const DialogTemplate& dialog, const ControlTable& controls, std::size_t index) {
  const CaptionFinder finder(dialog, index);
  std::vector<std::size_t> parts = finder.groupBoxes();
  if (parts.empty()) {
    if (const std::optional<std::size_t> head = finder.columnHead()) parts.push_back(*head);
  }
  if (const std::optional<std::size_t> label = finder.rowLabel()) parts.push_back(*label);
  QStringList captions;
  for (const std::size_t i : parts) {
    // Line breaks and runs of spaces become single spaces, then the mnemonic marks and one final
    // colon, ASCII or full-width, go: "&Address 1:" gives "Address 1".
    QString text = controlText(controls.widgets().at(i)).simplified();
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) text.chop(1);
    // A caption equal to the one before it is dropped, so a box and a label with the same words
    // are named once.
    if (!text.isEmpty() && (captions.isEmpty() || captions.back() != text)) captions << text;
  }
  return captions.join(QStringLiteral(" › "));
}

}  // namespace pager
