/*
 * Reads and writes a control by finding its Qt class at run time, so callers can treat different
 * widgets alike. A null pointer or a widget of another class reads as 0 or as an empty text, and
 * writing to it does nothing.
 */
#include "pages/ControlValue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pager {

int controlNumber(const QWidget* control) {
  if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->currentIndex();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->isChecked() ? 1 : 0;
  return 0;
}

void setControlNumber(QWidget* control, int value) {
  // In a list of three, 0 to 2 select an entry, while 3 or -1 clears the selection.
  if (auto* list = qobject_cast<QComboBox*>(control))
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setChecked(value != 0);
}

QString controlString(const QWidget* control) {
  // The two edit classes share no text interface in Qt, so each is tried in turn.
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(control)) return edit->toPlainText();
  return {};
}

void setControlString(QWidget* control, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(text);
  else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    edit->setPlainText(text);
}

}  // namespace pager
