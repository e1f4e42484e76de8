#include "pages/LimitedTextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace pager {

namespace {

// What a key press would insert: a line break for Enter, printable text, nothing for the editing
// keys and shortcuts.
QString insertedBy(const QKeyEvent* key) {
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return QStringLiteral("\n");
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString text = key->text();
  if (text.isEmpty() || text.front().unicode() < 0x20 || text.front() == QChar(0x7F)) return {};
  return text;
}

}  // namespace

LimitedTextEdit::LimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
  if (!admits(insertedBy(event))) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!admits(event->commitString())) {
    // The composition ends without a result.
    QInputMethodEvent cancelled(QString(), {});
    QPlainTextEdit::inputMethodEvent(&cancelled);
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

bool LimitedTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText() || !admits(source->text())) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace pager
