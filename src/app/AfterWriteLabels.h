#pragma once
// "Print a label after each WRITE": each pager verified, alone or in a round, gets its label from
// its WRITE's record in the log, as pagerctl write --label makes it. Where the labels go is asked
// when the first is due and kept for the session. On a printer each WRITE's labels are a print job
// of their own, printed while the pagers are at hand; a file holds every label of the session, whole
// after each WRITE. A label that cannot be made is one warning box after the WRITE's own; the
// WRITE's outcome stands.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/LabelOutput.h"
#include "line/PagerOutcome.h"

class QWidget;

namespace pager {

class AfterWriteLabels {
 public:
  // The records are read from the log at `logLocation`; the boxes are `window`'s.
  AfterWriteLabels(std::string logLocation, std::filesystem::path folder, bool chinese, QWidget* window);

  void setOn(bool on) { on_ = on; }
  bool on() const { return on_; }
  // A pager of the WRITE has ended; a written one is due its label.
  void pagerEnded(const PagerOutcome& outcome);
  // The WRITE, or the round, has ended and said so: the labels due are made.
  void writeEnded();
  // Asked once, the output the labels go to.
  const std::optional<LabelOutput>& output() const { return output_; }

 private:
  // The record of each pager due, or why it has none.
  std::vector<LogRecord> recordsDue(QStringList& problems);
  void warn(const QStringList& problems);

  std::string logLocation_;
  std::filesystem::path folder_;
  bool chinese_;
  QWidget* window_;
  bool on_ = false;
  std::vector<PagerOutcome> due_;
  std::optional<LabelOutput> output_;
  std::vector<LogRecord> inFile_;  // the session's labels, when they go into a file
};

}  // namespace pager
