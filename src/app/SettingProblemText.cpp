#include "app/SettingProblemText.h"

#include "app/Captions.h"

namespace pager {

namespace {

QString chineseFormName(FixedForm form) {
  switch (form) {
    case FixedForm::frequency:
      return QString::fromUtf8("频率 ddd.dddd（021.4000 至 999.9999 MHz）");
    case FixedForm::keySetId:
      return QString::fromUtf8("最多四位十六进制数字");
    case FixedForm::fourDigits:
      return QString::fromUtf8("四位数字");
    case FixedForm::serialNumber:
      return QString::fromUtf8("最多十位数字");
    case FixedForm::none:
      break;
  }
  return {};
}

QString chineseProblemText(const SettingProblem& p) {
  switch (p.kind) {
    case ProblemKind::outOfRange:
      return QString::fromUtf8("%1 超出范围 %2..%3").arg(p.number).arg(p.range.min).arg(p.range.max);
    case ProblemKind::tooLong:
      return QString::fromUtf8("%1 字节，最多 %2 字节").arg(p.bytes).arg(p.limit);
    case ProblemKind::notInForm:
      return QString::fromUtf8("应为%1，现为 %2")
          .arg(chineseFormName(p.form), QString::fromStdString(p.found));
    case ProblemKind::cutByPacking:
      return QString::fromUtf8("%1 字节，按语言 %2 寻呼机只保存前 %3 字节")
          .arg(p.bytes)
          .arg(p.language)
          .arg(p.limit);
    case ProblemKind::changedByPacking:
      return QString::fromUtf8("按语言 %1 寻呼机从第 %2 字节起读回的内容与写入的不同")
          .arg(p.language)
          .arg(p.bytes);
  }
  return {};
}

}  // namespace

QString problemText(const SettingProblem& problem, bool chinese) {
  return chinese ? chineseProblemText(problem) : QString::fromStdString(problem.message);
}

QString unstorableText(const QString& character, bool chinese) {
  return windowText("unstorable", chinese).arg(character);
}

QString settingsRefusal(const QStringList& problems, bool writing, bool chinese) {
  QStringList lines{windowText(writing ? "cannotWrite" : "cannotSave", chinese)};
  for (const QString& problem : problems) lines << QStringLiteral("• ") + problem;
  lines << windowText(writing ? "nothingWritten" : "nothingSaved", chinese);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pager
