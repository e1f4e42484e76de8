#pragma once
// The value of a control as a setting sees it: a number for lists (the selected position, -1 for
// none), check boxes and radio buttons (0 or 1); a text for edits.

#include <QString>

class QWidget;

namespace pager {

int controlNumber(const QWidget* control);
// A list shows no selection for a position it does not have.
void setControlNumber(QWidget* control, int value);

QString controlString(const QWidget* control);
void setControlString(QWidget* control, const QString& text);

}  // namespace pager
