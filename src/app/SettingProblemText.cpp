/*
 * Turns the problems a settings check reports into text for the window. For English, a problem's
 * own message is passed through; for Chinese, the sentence is built anew from the problem's kind
 * and the values stored with it. settingsRefusal then frames finished problem lines with a heading
 * and a closing line.
 */
#include "app/SettingProblemText.h"

#include "app/Captions.h"

namespace pager {

namespace {

QString chineseFormName(FixedForm form) {
  switch (form) {
    case FixedForm::frequency:
      return chineseText("formFrequency");
    case FixedForm::keySetId:
      return chineseText("formKeySetId");
    case FixedForm::fourDigits:
      return chineseText("formFourDigits");
    case FixedForm::serialNumber:
      return chineseText("formSerialNumber");
    case FixedForm::none:
      break;
  }
  return {};
}

QString chineseProblemText(const SettingProblem& p) {
  switch (p.kind) {
    case ProblemKind::outOfRange:
      return chineseText("problemOutOfRange").arg(p.number).arg(p.range.min).arg(p.range.max);
    case ProblemKind::tooLong:
      return chineseText("problemTooLong").arg(p.bytes).arg(p.limit);
    case ProblemKind::notInForm:
      // Both values go into one arg call, so a marker such as %1 inside the found text is shown as
      // it is and not filled in.
      return chineseText("problemNotInForm").arg(chineseFormName(p.form), QString::fromStdString(p.found));
    case ProblemKind::cutByPacking:
      return chineseText("problemCutByPacking").arg(p.bytes).arg(p.language).arg(p.limit);
    case ProblemKind::changedByPacking:
      // Language is filled in first and bytes second, the reverse of cutByPacking, so %1 means
      // something different in the two captions.
      return chineseText("problemChangedByPacking").arg(p.language).arg(p.bytes);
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
