/*
 * Feeds log records one by one to a LabelWriter and gathers what was made and what went wrong into
 * one text. A refused record is noted by its index and the rest go on, whereas a problem of the
 * writer itself ends the loop.
 */
#include "app/LabelOutput.h"

#include <QStringList>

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
  // The name goes in after the count, so a "%2" in a file name stays as it is.
  return windowText(key, chinese).arg(count).arg(where);
}

}  // namespace

labels::LabelLanguage labelLanguage(bool chinese) {
  return chinese ? labels::LabelLanguage::chinese : labels::LabelLanguage::english;
}

LabelsMade writeLabels(const std::vector<LogRecord>& records, const LabelOutput& output, bool chinese) {
  LabelsMade made;
  labels::LabelWriter writer(output.target, output.layout, labelLanguage(chinese));
  QStringList problems;
  if (!writer.problem().empty()) problems << fromUtf8(writer.problem());
  for (std::size_t i = 0; writer.problem().empty() && i < records.size(); ++i) {
    if (const std::string problem = writer.add(records[i]); !problem.empty()) {
      made.refused.push_back(i);
      problems
          << windowText("labelNoneFor", chinese).arg(fromUtf8(records[i].serialNumber), fromUtf8(problem));
    }
  }
  QStringList said;
  // Without a single label, finish() is not called and only the problems are told.
  if (writer.count() > 0) {
    if (const std::string finished = writer.finish(); finished.empty())
      said << madeText(writer.count(), output.target, chinese);
    else
      problems << fromUtf8(finished);
  }
  // One refused label is enough to make ok false. If the second of three records is refused,
  // refused holds 1, and the text can still begin with the labels that were made.
  made.ok = problems.isEmpty();
  if (!made.ok) said << windowText("labelsNotMade", chinese).arg(problems.join(QLatin1Char('\n')));
  made.text = said.join(QLatin1Char('\n'));
  return made;
}

}  // namespace pager
