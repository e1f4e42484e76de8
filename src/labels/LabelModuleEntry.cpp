// The entry point of pagerctl-labels.so: pagerctl's way to the drawing of labels and reports, so
// that pagerctl itself never links Qt.

#include "labeljobs/LabelModuleTable.h"
#include "labels/GuiSession.h"
#include "labels/LabelWriter.h"
#include "labels/OrderReport.h"

namespace pager::labels {

namespace {

GuiSession* openSession() { return new GuiSession; }

void closeSession(GuiSession* session) { delete session; }

LabelWriter* openLabels(const OutputTarget& target, LabelLayout layout, LabelLanguage language) {
  return new LabelWriter(target, layout, language);
}

const std::string& labelsProblem(const LabelWriter& writer) { return writer.problem(); }

std::string addLabel(LabelWriter& writer, const LogRecord& record) { return writer.add(record); }

std::size_t labelCount(const LabelWriter& writer) { return writer.count(); }

std::string finishLabels(LabelWriter& writer) { return writer.finish(); }

void closeLabels(LabelWriter* writer) { delete writer; }

std::string writeReport(ProgrammingLog& log, const LogFilter& filter, const ReportHeading& heading,
                        const OutputTarget& target) {
  return writeOrderReport(log, filter, heading, target);
}

constexpr LabelModuleTable table{labelModuleVersion, openSession, closeSession, openLabels,  labelsProblem,
                                 addLabel,           labelCount,  finishLabels, closeLabels, writeReport};

}  // namespace

}  // namespace pager::labels

extern "C" __attribute__((visibility("default"))) const pager::labels::LabelModuleTable* pagerLabelModule() {
  return &pager::labels::table;
}
