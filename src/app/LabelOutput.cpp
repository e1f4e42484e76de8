#include "app/LabelOutput.h"

#include "app/Captions.h"
#include "labels/LabelWriter.h"

namespace pager {

namespace {

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString madeText(std::size_t count, const labels::OutputTarget& target, bool chinese) {
  const bool printed = target.kind == labels::OutputTarget::Kind::printer;
  const std::string key = printed ? "labelsPrinted" : "labelsWritten";
  const QString where = fromUtf8(target.name);
  if (count == 1) return windowText(key + "One", chinese).arg(where);
  return windowText(key, chinese).arg(count).arg(where);
}

}  // namespace

labels::LabelLanguage labelLanguage(bool chinese) {
  return chinese ? labels::LabelLanguage::chinese : labels::LabelLanguage::english;
}

LabelsMade writeLabels(const std::vector<LogRecord>& records, const LabelOutput& output, bool chinese) {
  labels::LabelWriter writer(output.target, output.layout, labelLanguage(chinese));
  std::string problem = writer.problem();
  for (auto record = records.begin(); problem.empty() && record != records.end(); ++record)
    problem = writer.add(*record);
  if (problem.empty()) problem = writer.finish();
  if (!problem.empty()) return {false, windowText("labelsNotMade", chinese).arg(fromUtf8(problem))};
  return {true, madeText(writer.count(), output.target, chinese)};
}

}  // namespace pager
