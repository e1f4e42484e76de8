#include "pages/SettingValidators.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>
#include <algorithm>

namespace pager {

namespace {

bool allDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
  input = input.toUpper();
  return Acceptable;
}

CodePageValidator::CodePageValidator(CodePage codePage, std::size_t maxBytes, bool digitsOnly,
                                     InputHints hints, QWidget* field)
    : QValidator(field),
      codePage_(std::move(codePage)),
      maxBytes_(maxBytes),
      digitsOnly_(digitsOnly),
      hints_(hints),
      field_(field) {}

QValidator::State CodePageValidator::validate(QString& input, int&) const {
  if (digitsOnly_ && !allDigits(input)) {
    showInputHint(field_, hints_.digitsOnly());
    return Invalid;
  }
  const std::string utf8 = input.toStdString();
  const TextConversion bytes = codePage_.fromUtf8(utf8, maxBytes_);
  if (bytes.fault == TextFault::tooLong) {
    showInputHint(field_, hints_.tooManyBytes(maxBytes_));
    return Invalid;
  }
  if (!bytes.ok()) {
    // The first character the code page cannot hold.
    const QString rest = QString::fromStdString(utf8.substr(std::min(bytes.faultOffset, utf8.size())));
    showInputHint(field_,
                  hints_.notInCodePage(rest.left(rest.isEmpty() || !rest[0].isHighSurrogate() ? 1 : 2)));
    return Invalid;
  }
  return Acceptable;
}

TypedBytesLimit::TypedBytesLimit(CodePage codePage, std::size_t maxBytes, InputHints hints,
                                 QPlainTextEdit* field)
    : QObject(field), codePage_(std::move(codePage)), maxBytes_(maxBytes), hints_(hints), field_(field) {
  field->installEventFilter(this);
}

bool TypedBytesLimit::eventFilter(QObject*, QEvent* event) {
  QString typed;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      typed = QStringLiteral("\n");
    else if (!key->text().isEmpty() && key->text().front().unicode() >= 0x20 &&
             key->text().front() != QChar(0x7F))
      typed = key->text();
  } else if (event->type() == QEvent::InputMethod) {
    typed = static_cast<QInputMethodEvent*>(event)->commitString();
  }
  // Refused keys end here; the rest, editing keys and shortcuts included, go on to the field.
  return !typed.isEmpty() && !admits(typed);
}

bool TypedBytesLimit::admits(const QString& typed) const {
  const auto bytes = [this](QString text) {
    text.replace(QChar::ParagraphSeparator, u'\n').replace(u'\n', QStringLiteral("\r\n"));
    return codePage_.fromUtf8(text.toStdString());
  };
  const TextConversion added = bytes(typed);
  if (!added.ok()) {
    showInputHint(field_, hints_.notInCodePage(typed));
    return false;
  }
  const TextConversion whole = bytes(field_->toPlainText());
  const TextConversion replaced = bytes(field_->textCursor().selectedText());
  if (whole.text.size() - replaced.text.size() + added.text.size() > maxBytes_) {
    showInputHint(field_, hints_.tooManyBytes(maxBytes_));
    return false;
  }
  return true;
}

DecimalValidator::DecimalValidator(NumberSpec range, InputHints hints, QWidget* field)
    : QValidator(field), range_(range), hints_(hints), field_(field) {}

QValidator::State DecimalValidator::validate(QString& input, int&) const {
  if (!allDigits(input)) {
    showInputHint(field_, hints_.digitsOnly());
    return Invalid;
  }
  // An empty field stands for 0.
  if (input.isEmpty()) return Acceptable;
  bool ok = false;
  const qlonglong value = input.toLongLong(&ok);
  if (!ok || value < range_.min || value > range_.max) {
    showInputHint(field_, hints_.outOfRange(range_));
    return Invalid;
  }
  return Acceptable;
}

}  // namespace pager
