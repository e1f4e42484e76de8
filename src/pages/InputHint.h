#pragma once
// Short hints shown beside a field when it refuses what was typed or pasted, in the language
// of the window's captions.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "image/SettingsFields.h"

class QWidget;

namespace pager {

class InputHints {
 public:
  explicit InputHints(bool chinese = false) : chinese_(chinese) {}

  QString tooManyBytes(std::size_t maxBytes) const;
  QString notInCodePage(const QString& character) const;
  QString digitsOnly() const;
  QString outOfRange(const NumberSpec& range) const;
  // The pager gives back only the first `kept` bytes of the text in its language.
  QString notKeptByPager(std::size_t kept) const;
  // What a text of `form` looks like.
  QString fixedForm(FixedForm form) const;

 private:
  bool chinese_;
};

// Shows `text` as a tooltip under `field`, where the typing happens.
void showInputHint(QWidget* field, const QString& text);

}  // namespace pager
