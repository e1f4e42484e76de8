#pragma once
// Turns a dialog template into widgets: one child of the dialog per control, placed at its
// rectangle converted from dialog units and named after its control number, so handlers and
// tests find a control by number (controlById).

#include <QString>
#include <functional>

#include "pages/DialogTemplate.h"

class QWidget;

namespace pager {

// Makes the widget for a control the builder does not make itself (the tab control, icons,
// special edits); returns nullptr to let the builder make its standard widget.
using ControlFactory = std::function<QWidget*(const ControlSpec& entry, QWidget* parent)>;

// Gives `widget` the template's font and size.
void sizeToTemplate(QWidget* widget, const DialogTemplate& dialog);

// Builds every control of `dialog` as a child of `widget`, in template order (which is also the
// keyboard order), with the English texts; sizes the widget as sizeToTemplate does.
void buildControls(QWidget* widget, const DialogTemplate& dialog, const ControlFactory& factory = {});

// Gives every control that has a Chinese text that text.
void applyChineseCaptions(QWidget* widget, const DialogTemplate& dialog);

// The control numbered `id` among the children of `widget`, or nullptr.
QWidget* controlById(const QWidget* widget, int id);

template <class W>
W* controlById(const QWidget* widget, int id) {
  return dynamic_cast<W*>(controlById(widget, id));
}

// Icon controls are as large as the icons they show, whatever their rectangle.
inline constexpr int kIconSize = 32;

// The caption of a button, label, group box or check box.
void setControlText(QWidget* control, const QString& text);
QString controlText(const QWidget* control);

}  // namespace pager
