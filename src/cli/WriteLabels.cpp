/*
 * Turns the log's newest record for a pager's identity into a label, through a writer of the label
 * module. open() must return true before the other calls, because labelOf() uses the log, module
 * and target that it checks or sets. A file target keeps one writer in file_ for the whole run and
 * is complete after finish(); a printer target leaves file_ empty and gets a writer per pager.
 * Problems travel as text, an empty string meaning success, and made_ counts the labels that
 * succeeded.
 */
#include "cli/WriteLabels.h"

#include <filesystem>
#include <iostream>

#include "cli/LabelModule.h"
#include "cli/Verb.h"
#include "log/NewestWrite.h"

namespace pager::cli {

WriteLabels::WriteLabels(const LabelOutputOptions& options, ProgrammingLog* log)
    : options_(options), log_(log) {}

bool WriteLabels::open() {
  if (log_ == nullptr) {
    reportFailure("--label makes each label from the WRITE's record, which --no-log keeps out of the log");
    return false;
  }
  target_ = chosenLabelTarget(options_);
  if (!target_) return false;
  const LabelModuleLoad& module = loadLabelModule();
  if (module.table == nullptr) {
    reportFailure(module.problem);
    return false;
  }
  module_ = module.table;
  // Held in a member declared before file_, so the session is destroyed after the run's file
  // writer.
  session_.emplace(*module_);
  if (target_->kind == labels::OutputTarget::Kind::printer) {
    // Whether the printer exists, before the first pager is touched.
    const ModuleLabelWriter probe(*module_, *target_, options_.chosenLayout(), options_.chosenLanguage());
    if (probe.problem().empty()) return true;
    reportFailure(probe.problem());
    return false;
  }
  file_ = std::make_unique<ModuleLabelWriter>(*module_, *target_, options_.chosenLayout(),
                                              options_.chosenLanguage());
  if (file_->problem().empty()) return true;
  reportFailure(file_->problem());
  return false;
}

// The newest "Write OK!!!" of the pager's identity: the record the line has just made.
std::string WriteLabels::labelOf(const PagerOutcome& outcome) {
  // Without this check the search below could find an older WRITE of the same identity and label
  // the pager from it.
  if (!outcome.logWarning.empty()) return "its record did not reach the log";
  const Identity identity = outcome.turn.identity();
  const NewestWrite written = newestWrite(*log_, identity.serialNumber, identity.address1);
  if (!written.record) return written.problem;
  const LogRecord& found = *written.record;
  // The file's writer stays open for later pagers; a print job is finished at once, below.
  if (file_) return file_->add(found);
  ModuleLabelWriter job(*module_, *target_, options_.chosenLayout(), options_.chosenLanguage());
  if (!job.problem().empty()) return job.problem();
  if (std::string problem = job.add(found); !problem.empty()) return problem;
  return job.finish();
}

void WriteLabels::pagerWritten(const PagerOutcome& outcome) {
  const std::string problem = labelOf(outcome);
  if (problem.empty()) {
    ++made_;
    return;
  }
  std::cerr << failureLine("no label for pager " + std::to_string(outcome.turn.number) + " (serial number " +
                           outcome.turn.identity().serialNumber + "): " + problem);
}

void WriteLabels::finish() {
  if (file_) {
    // With no label made, the writer is destroyed first, then its file is removed, so no empty
    // label file is left behind.
    if (made_ == 0) {
      file_.reset();
      std::filesystem::remove(target_->name);
      std::cerr << failureLine("no label made: " + target_->name + " is not written");
      return;
    }
    // A failed save returns before the closing count, which would otherwise claim labels that the
    // file does not hold.
    if (const std::string problem = file_->finish(); !problem.empty()) {
      std::cerr << failureLine("labels not saved: " + problem);
      return;
    }
  }
  if (target_ && made_ > 0)
    std::cerr << failureLine(std::to_string(made_) + (made_ == 1 ? " label" : " labels") + " to " +
                             target_->name);
}

}  // namespace pager::cli
