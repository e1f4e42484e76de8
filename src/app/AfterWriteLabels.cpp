/*
 * Gathers the pagers written during a WRITE or a round and turns them into labels when it ends.
 * pagerEnded fills due_, and writeEnded then settles where labels go, has recordsDue look up the
 * log records and empty due_, and passes them to writeLabels. Failures from both steps collect in
 * one list, which warn shows in a single box.
 */
#include "app/AfterWriteLabels.h"

#include <QMessageBox>

#include "app/BoxButtons.h"
#include "app/Captions.h"
#include "app/LabelOutputDialog.h"
#include "log/NewestWrite.h"

namespace pager {

AfterWriteLabels::AfterWriteLabels(std::string logLocation, std::filesystem::path folder, bool chinese,
                                   QWidget* window)
    : logLocation_(std::move(logLocation)), folder_(std::move(folder)), chinese_(chinese), window_(window) {}

void AfterWriteLabels::pagerEnded(const PagerOutcome& outcome) {
  if (on_ && outcome.written()) due_.push_back(outcome);
}

std::vector<LogRecord> AfterWriteLabels::recordsDue(QStringList& problems) {
  std::vector<LogRecord> records;
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(logLocation_, LogAccess::readOnly);
  for (const PagerOutcome& pager : due_) {
    const Identity identity = pager.turn.identity();
    NewestWrite written;
    if (pager.logWarning.empty())
      written = newestWrite(*log, identity.serialNumber, identity.address1);
    else
      written.problem = "its record did not reach the log";
    if (written.record)
      records.push_back(*written.record);
    else
      problems << windowText("labelNoneFor", chinese_)
                      .arg(QString::fromStdString(identity.serialNumber),
                           QString::fromStdString(written.problem));
  }
  due_.clear();
  return records;
}

void AfterWriteLabels::writeEnded() {
  if (due_.empty()) return;
  if (!output_)
    output_ = LabelOutputDialog::ask(LabelOutputDialog::Content::labels, folder_, chinese_, window_);
  // With no output chosen, the labels due are dropped so they do not pile up, and output_ stays
  // empty, so the next written pager's WRITE asks again.
  if (!output_) {
    due_.clear();
    return;
  }
  QStringList problems;
  std::vector<LogRecord> records = recordsDue(problems);
  if (!records.empty()) {
    const bool toFile = output_->target.kind != labels::OutputTarget::Kind::printer;
    // The new records join the session's list before it is written, as the file is made whole each
    // time; the refused ones come out afterwards from the back, since erasing position 1 first
    // would move position 3 to 2.
    if (toFile) inFile_.insert(inFile_.end(), records.begin(), records.end());
    const LabelsMade made = writeLabels(toFile ? inFile_ : records, *output_, chinese_);
    if (!made.ok) problems << made.text;
    // A label that cannot be drawn is said once, not again after every later WRITE.
    if (toFile)
      for (auto refused = made.refused.rbegin(); refused != made.refused.rend(); ++refused)
        inFile_.erase(inFile_.begin() + static_cast<std::ptrdiff_t>(*refused));
  }
  if (!problems.isEmpty()) warn(problems);
}

void AfterWriteLabels::warn(const QStringList& problems) {
  QMessageBox box(QMessageBox::Warning, window_->windowTitle(),
                  windowText("labelFailed", chinese_).arg(problems.join(QLatin1Char('\n'))), QMessageBox::Ok,
                  window_);
  nameButtons(box, chinese_);
  box.exec();
}

}  // namespace pager
