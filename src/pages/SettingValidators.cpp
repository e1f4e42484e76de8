#include "pages/SettingValidators.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>
#include <algorithm>

namespace pager {

namespace {

// ASCII digits only: QChar::isDigit would also take the digits of other scripts. An empty text
// passes, so a field can be cleared.
bool allDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
  // The line edit takes over the changed input, which is how the capitals appear while typing.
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

// Judges the whole text the edit would hold, not just the key pressed. The result is never
// Intermediate, since a part of an allowed text is allowed as well.
QValidator::State CodePageValidator::validate(QString& input, int&) const {
  if (digitsOnly_ && !allDigits(input)) {
    showInputHint(field_, hints_.digitsOnly());
    return Invalid;
  }
  const std::string utf8 = input.toStdString();
  const TextConversion bytes = codePage_.fromUtf8(utf8, maxBytes_);
  // Told apart from the other fault because the remedy differs: a shorter text here, another
  // character below.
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

TypedBytesLimit::TypedBytesLimit(CodePage codePage, std::size_t maxBytes, KeptBytes keptBytes,
                                 InputHints hints, QPlainTextEdit* field)
    : codePage_(std::move(codePage)),
      maxBytes_(maxBytes),
      keptBytes_(std::move(keptBytes)),
      hints_(hints),
      field_(field) {}

// Tries one character at a time, a surrogate pair counting as one. For a pair at 0, i moves on by
// 1 here and by 1 in the loop, so the next character starts at 2. Gives an empty string if all of
// them convert.
QString TypedBytesLimit::firstUnstorable(const QString& text) const {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QString character = text.mid(i, text[i].isHighSurrogate() ? 2 : 1);
    if (!bytes(character).ok()) return character;
    i += character.size() - 1;
  }
  return {};
}

// A line break counts as two bytes, so "a\nb" gives 4. U+2029, with which QTextCursor separates
// paragraphs, counts as a line break too. No limit is passed, so the caller gets the full length
// to compare.
TextConversion TypedBytesLimit::bytes(QString text) const {
  text.replace(QChar::ParagraphSeparator, u'\n').replace(u'\n', QStringLiteral("\r\n"));
  return codePage_.fromUtf8(text.toStdString());
}

bool TypedBytesLimit::operator()(const QString& typed) const {
  // The typed text is tried by itself first, so that the hint names it and not something already
  // in the field.
  if (!bytes(typed).ok()) {
    showInputHint(field_, hints_.notInCodePage(typed));
    return false;
  }
  const QTextCursor cursor = field_->textCursor();
  const QString whole = field_->toPlainText();
  // The text as it would be after the insertion, with the selection replaced. With a limit of 10,
  // "ABCD\nEF" has 8 bytes: another line break makes 10 and is let in, and one more letter is then
  // refused.
  const QString result = whole.left(cursor.selectionStart()) + typed + whole.mid(cursor.selectionEnd());
  const TextConversion resultBytes = bytes(result);
  if (!resultBytes.ok()) {
    // The field already holds what the code page cannot (bytes of another code page, shown one
    // character per byte): nothing is added until they are gone, so that no edit is cut short
    // when it is stored.
    showInputHint(field_, hints_.notInCodePage(firstUnstorable(result)));
    return false;
  }
  if (resultBytes.text.size() > maxBytes_) {
    showInputHint(field_, hints_.tooManyBytes(maxBytes_));
    return false;
  }
  // An empty function means that no such limit applies.
  if (keptBytes_) {
    const std::size_t kept = keptBytes_(resultBytes.text);
    if (kept < resultBytes.text.size()) {
      showInputHint(field_, hints_.notKeptByPager(kept));
      return false;
    }
  }
  return true;
}

FixedFormValidator::FixedFormValidator(FixedForm form, InputHints hints, QWidget* field)
    : QValidator(field), form_(form), hints_(hints), field_(field) {}

QValidator::State FixedFormValidator::validate(QString& input, int&) const {
  // The forms are made of ASCII, so a character is a byte.
  if (form_ == FixedForm::keySetId) input = input.toUpper();
  const std::string text = input.toStdString();
  if (fixedFormText(form_, text)) return Acceptable;
  // Intermediate keeps the typed start in the edit, where Invalid would stop the user at the first
  // character.
  if (startsFixedForm(form_, text)) return Intermediate;
  showInputHint(field_, hints_.fixedForm(form_));
  return Invalid;
}

void FixedFormValidator::fixup(QString& input) const {
  if (const std::optional<std::string> whole = completedFixedForm(form_, input.toStdString()))
    input = QString::fromStdString(*whole);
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
  // `ok` is false for a number too large for 64 bits. With a range of 0 to 255, "25" passes and
  // "256" is refused; leading zeros do not count, so "007" is 7.
  if (!ok || value < range_.min || value > range_.max) {
    showInputHint(field_, hints_.outOfRange(range_));
    return Invalid;
  }
  return Acceptable;
}

}  // namespace pager
