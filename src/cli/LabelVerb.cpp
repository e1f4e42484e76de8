// pagerctl label: the labels of the pagers written, as the log's filters choose them.

#include <iostream>

#include "cli/CommonOptions.h"
#include "cli/LabelModule.h"
#include "cli/LabelOutputOptions.h"
#include "cli/LogFilterOptions.h"
#include "cli/ModuleGuiSession.h"
#include "cli/ModuleLabelWriter.h"
#include "cli/StandardOutput.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"

namespace pager::cli {

namespace {

struct LabelOptions : LogFilterOptions {
  LabelOutputOptions output;
};

// The cheap refusals come first: the target, the module and the number of matching records are
// settled before the GUI session and the writer exist, so a run with nothing to draw never starts
// them.
int runLabel(const LabelOptions& options, const CommonOptions& common) {
  const std::optional<labels::OutputTarget> target = chosenLabelTarget(options.output);
  if (!target) return exitBadInput;
  const LabelModuleLoad& module = loadLabelModule();
  if (module.table == nullptr) return reportFailure(module.problem);
  LogFilter filter = filterOf(options);
  // A label tells of a pager that holds its identity: one written.
  filter.kind = TransferKind::write;
  // Set here because the verb offers neither --kind nor --outcome, so filterOf leaves both fields
  // unset.
  filter.ok = true;
  const std::unique_ptr<ProgrammingLog> log = openLogToRead(common);
  // No value means that the log could not be read, which is told apart from a count of 0, a
  // readable log without a match.
  const std::optional<std::uint64_t> count = log->countRecords(filter);
  if (!count) return reportFailure(log->name() + ": the log cannot be read: " + log->openProblem());
  if (*count == 0) return reportFailure("no pager written in " + log->name() + " matches the filters");
  // Declared before the writer, so it is destroyed after it.
  const ModuleGuiSession session(*module.table);
  ModuleLabelWriter writer(*module.table, *target, options.output.chosenLayout(),
                           options.output.chosenLanguage());
  if (!writer.problem().empty()) return reportFailure(writer.problem());
  std::string problem;
  // The pass is bounded by the count just taken: with 12 matching records the limit is 12.
  filter.limit = *count;
  // The callback returns false as soon as the writer reports a problem, and `problem` carries that
  // message out of the lambda. A failure of the log itself comes back in `read` and is reported
  // first.
  const LogStatus read = log->forEachRecord(filter, [&](const LogRecord& record) {
    problem = writer.add(record);
    return problem.empty();
  });
  if (!read.ok) return reportFailure(read.message);
  if (!problem.empty()) return reportFailure(problem);
  // The writer must finish before the count is printed, so the line on standard output appears
  // only for labels that were completed.
  if (const std::string finished = writer.finish(); !finished.empty()) return reportFailure(finished);
  std::cout << writer.count() << (writer.count() == 1 ? " label" : " labels") << " to " << target->name
            << '\n';
  // The labels are made by now, but the run still fails when its closing line could not be
  // written.
  return standardOutputWorks() ? exitSuccess : exitBadInput;
}

}  // namespace

void addLabelVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [label, options] =
      addVerb(app, verbs, "label",
              "Make the labels of the pagers written, one per \"Write OK!!!\" that the filters keep\n"
              "Each label shows address 1, the serial number, the pool or the settings' source and the\n"
              "date, a QR code of the identity, PAGER;A=<address 1>;S=<serial number>;H=<SHA-256 of the\n"
              "image>, and a Code 128 of the serial number.\n"
              "Exit status: 0 made, 2 bad input, no pager written that the filters keep, a log that\n"
              "cannot be read, or a file or printer that cannot be used.",
              runLabel, common);
  // This set leaves out --kind and --outcome, which runLabel fixes itself.
  addLogFilterOptions(*label, *options, FilterSet::writtenPagers);
  addLabelOutputOptions(*label, options->output);
}

}  // namespace pager::cli
