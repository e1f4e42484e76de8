#pragma once
// What an edit bound to a setting accepts while the user types: a text no longer than its
// setting's bytes in the code page, made of characters the code page holds; a decimal number
// within its setting's range. What is refused is refused whole, with a hint, so nothing is cut
// silently when the page stores it.

#include <QValidator>
#include <cstddef>
#include <functional>
#include <string_view>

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

// A multi-line field's counterpart of CodePageValidator, as the rule of a LimitedTextEdit: the
// text stays within `maxBytes` (a line break counts as CR LF, as the image holds it), made of
// characters the code page holds, and within what `keptBytes` says the pager gives back of it
// as written (the packing of a message-head text under the pager language).
class TypedBytesLimit {
 public:
  using KeptBytes = std::function<std::size_t(std::string_view bytes)>;

  TypedBytesLimit(CodePage codePage, std::size_t maxBytes, KeptBytes keptBytes, InputHints hints,
                  QPlainTextEdit* field);

  // Whether `typed` may replace the field's selection.
  bool operator()(const QString& typed) const;

 private:
  TextConversion bytes(QString text) const;
  QString firstUnstorable(const QString& text) const;

  CodePage codePage_;
  std::size_t maxBytes_;
  KeptBytes keptBytes_;
  InputHints hints_;
  QPlainTextEdit* field_;
};

// A text setting of a fixed form (FixedFormText.h): what cannot become a text in the form is
// refused while it is typed; a start of one is let stand, for the settings check to report if
// it is left so, unless it only leaves off the form's trailing zeros: then the field shows it
// whole as it loses the focus ("152.7" becomes "152.7000"), which is the value it stores anyway.
class FixedFormValidator final : public QValidator {
 public:
  FixedFormValidator(FixedForm form, InputHints hints, QWidget* field);
  State validate(QString& input, int& position) const override;
  void fixup(QString& input) const override;

 private:
  FixedForm form_;
  InputHints hints_;
  QWidget* field_;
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
