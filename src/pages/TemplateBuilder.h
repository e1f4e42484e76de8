#pragma once
// Turns a dialog template into widgets: one child of the dialog per control, placed at its
// rectangle converted from dialog units and named after its control number. The builder hands
// back the widgets in template order with an index by number, so handlers and tests find a
// control by number without searching the widget tree.

#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

#include "pages/DialogTemplate.h"

class QWidget;

namespace pager {

// Makes the widget for a control the builder does not make itself (the tab control, icons,
// special edits); returns nullptr to let the builder make its standard widget.
using ControlFactory = std::function<QWidget*(const ControlSpec& entry, QWidget* parent)>;

// Gives `widget` the template's font and size.
void sizeToTemplate(QWidget* widget, const DialogTemplate& dialog);

// The widgets of a template's controls, in template order.
class ControlTable {
 public:
  ControlTable() = default;
  explicit ControlTable(int templateId) : templateId_(templateId) {}

  void add(const ControlSpec& entry, QWidget* control);

  // widgets()[i] is the widget of the template's control i.
  const std::vector<QWidget*>& widgets() const { return widgets_; }
  // The control numbered `id`, or nullptr.
  QWidget* byId(int id) const;
  template <class W>
  W* byId(int id) const {
    return dynamic_cast<W*>(byId(id));
  }
  // The control numbered `id`, which hand-written code needs as a W: a template without it, or
  // with another kind of control under that number, stops the program naming both, so that no
  // handler ever meets a null pointer.
  template <class W = QWidget>
  W& required(int id) const {
    if (W* found = byId<W>(id)) return *found;
    lacks(id);
  }

 private:
  [[noreturn]] void lacks(int id) const;

  int templateId_ = 0;
  std::vector<QWidget*> widgets_;
  std::unordered_map<int, QWidget*> numbered_;
};

// Builds every control of `dialog` as a child of `widget`, in template order (which is also the
// keyboard order), with the English texts; sizes the widget as sizeToTemplate does.
ControlTable buildControls(QWidget* widget, const DialogTemplate& dialog, const ControlFactory& factory = {});

// Gives every control that has a Chinese text that text, numbered or not.
void applyChineseCaptions(const ControlTable& controls, const DialogTemplate& dialog);

// Icon controls are as large as the icons they show, whatever their rectangle.
inline constexpr int kIconSize = 32;

// The caption of a button, label, group box or check box.
void setControlText(QWidget* control, const QString& text);
QString controlText(const QWidget* control);

}  // namespace pager
