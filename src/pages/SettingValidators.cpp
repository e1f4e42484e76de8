#include "pages/SettingValidators.h"

#include <QWidget>
#include <algorithm>

namespace pager {

namespace {

bool allDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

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
