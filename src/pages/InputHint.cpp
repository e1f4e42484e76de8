/*
 * Words each refusal in Chinese or English, as fixed when the InputHints object is made, and
 * leaves it to showInputHint to put the finished text on screen, so the wording needs no widget.
 */
#include "pages/InputHint.h"

#include <QToolTip>
#include <QWidget>

namespace pager {

// The limit counts bytes, not characters: a limit of 20 leaves room for ten Chinese characters.
QString InputHints::tooManyBytes(std::size_t maxBytes) const {
  return chinese_ ? QString::fromUtf8("此处最多%1个字节（一个汉字占两个字节）").arg(maxBytes)
                  : QStringLiteral("At most %1 bytes here (a Chinese character takes two)").arg(maxBytes);
}

// A QString rather than a QChar, so a character that takes two UTF-16 units can be shown whole.
QString InputHints::notInCodePage(const QString& character) const {
  return chinese_ ? QString::fromUtf8("“%1”无法存入寻呼机").arg(character)
                  : QStringLiteral("\u201C%1\u201D cannot be stored in the pager").arg(character);
}

QString InputHints::digitsOnly() const {
  return chinese_ ? QString::fromUtf8("只能输入数字") : QStringLiteral("Digits only");
}

QString InputHints::outOfRange(const NumberSpec& range) const {
  // An address is recognised by its upper bound alone: another range with the same maximum would
  // get this wording too. The numbers shown still come from `range`.
  if (range.max == addressNumber.max) {
    return chinese_ ? QString::fromUtf8("接收地址为21位：%1 到 %2").arg(range.min).arg(range.max)
                    : QStringLiteral("A receive address has 21 bits: %1 to %2").arg(range.min).arg(range.max);
  }
  return chinese_ ? QString::fromUtf8("只能输入 %1 到 %2").arg(range.min).arg(range.max)
                  : QStringLiteral("%1 to %2 only").arg(range.min).arg(range.max);
}

QString InputHints::notKeptByPager(std::size_t kept) const {
  return chinese_
             ? QString::fromUtf8("按所选语言，寻呼机只能保存此信息的前%1个字节").arg(kept)
             : QStringLiteral("In the chosen language the pager keeps only the first %1 bytes of this text")
                   .arg(kept);
}

// FixedForm::none gives an empty text. With no default label, the compiler can warn when a new
// form lacks its hint.
QString InputHints::fixedForm(FixedForm form) const {
  switch (form) {
    case FixedForm::frequency:
      return chinese_ ? QString::fromUtf8("频率格式为 ddd.dddd，021.4000 至 999.9999 MHz")
                      : QStringLiteral("A frequency ddd.dddd, 021.4000 to 999.9999 MHz");
    case FixedForm::keySetId:
      return chinese_ ? QString::fromUtf8("最多四位十六进制数字（0-9、A-F）")
                      : QStringLiteral("Up to four hexadecimal digits (0-9, A-F)");
    case FixedForm::fourDigits:
      return chinese_ ? QString::fromUtf8("须为四位数字") : QStringLiteral("Four digits");
    case FixedForm::serialNumber:
      return chinese_ ? QString::fromUtf8("最多十位数字") : QStringLiteral("Up to ten digits");
    case FixedForm::none:
      break;
  }
  return {};
}

void showInputHint(QWidget* field, const QString& text) {
  // The point is the field's lower left corner, turned into the screen coordinates QToolTip
  // expects. An empty text hides a tooltip already shown. `field` must not be null.
  QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

}  // namespace pager
