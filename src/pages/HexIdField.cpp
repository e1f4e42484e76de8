#include "pages/HexIdField.h"

#include <QKeyEvent>

namespace pager {

namespace {

constexpr QStringView kHexCharacters = u"0123456789abcdefABCDEF";

// Printable ASCII other than a hex digit is dropped silently; control characters (Backspace,
// the copy, cut and paste combinations) and characters beyond ASCII go on to the validator.
bool isRefused(const QString& typed) {
  if (typed.isEmpty()) return false;
  const char16_t code = typed.front().unicode();
  return code >= 0x20 && code < 0x80 && !kHexCharacters.contains(typed.front());
}

}  // namespace

HexIdField::HexIdField(QWidget* parent) : QLineEdit(parent) {}

void HexIdField::keyPressEvent(QKeyEvent* event) {
  // The editing keys and the shortcuts (copy, cut, paste, undo) keep their meaning whatever text
  // they carry.
  const bool editingKey = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace ||
                          (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!editingKey && isRefused(event->text())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace pager
