#pragma once
// What an edit bound to a setting accepts while the user types: a text no longer than its
// setting's bytes in the code page, made of characters the code page holds; a decimal number
// within its setting's range. What is refused is refused whole, with a hint, so nothing is cut
// silently when the page stores it.

#include <QValidator>
#include <cstddef>

#include "image/CodePage.h"
#include "image/SettingsFields.h"
#include "pages/InputHint.h"

class QPlainTextEdit;
class QWidget;

namespace pager {

// Shows and keeps what is typed in capitals.
class UpperCaseValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

class CodePageValidator final : public QValidator {
 public:
  CodePageValidator(CodePage codePage, std::size_t maxBytes, bool digitsOnly, InputHints hints,
                    QWidget* field);
  State validate(QString& input, int& position) const override;

 private:
  CodePage codePage_;
  std::size_t maxBytes_;
  bool digitsOnly_;
  InputHints hints_;
  QWidget* field_;
};

// A multi-line field's counterpart of CodePageValidator, as a filter on what is typed into it:
// typing stops at `maxBytes` (a line break counts as CR LF, as the image holds it), and a
// character the code page cannot hold is refused. A paste is let through; what it brings beyond
// the limit is not stored.
class TypedBytesLimit final : public QObject {
 public:
  TypedBytesLimit(CodePage codePage, std::size_t maxBytes, InputHints hints, QPlainTextEdit* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether `typed` may replace the selection.
  bool admits(const QString& typed) const;

  CodePage codePage_;
  std::size_t maxBytes_;
  InputHints hints_;
  QPlainTextEdit* field_;
};

class DecimalValidator final : public QValidator {
 public:
  DecimalValidator(NumberSpec range, InputHints hints, QWidget* field);
  State validate(QString& input, int& position) const override;

 private:
  NumberSpec range_;
  InputHints hints_;
  QWidget* field_;
};

}  // namespace pager
