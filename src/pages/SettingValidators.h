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

class QWidget;

namespace pager {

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
