/*
 * Runs one transfer at a time on a worker thread. startRead and startWrite hand start a procedure;
 * for a write it chains beforeStart, the optional backup, beforeWrite and writePager, and any step
 * before writePager can end it early. transferBusy_ guards what the worker shares with the owner:
 * result and backup are set before it clears.
 */
#include "link/TransferRunner.h"

#include <chrono>

#include "link/ReadPager.h"
#include "link/WritePager.h"

namespace pager {

bool TransferRunner::startRead() { return start(&readPager); }

bool TransferRunner::startWrite(std::optional<std::filesystem::path> backupFolder, BeforeWrite beforeWrite,
                                BeforeStart beforeStart) {
  return start([this, folder = std::move(backupFolder), beforeWrite = std::move(beforeWrite),
                beforeStart = std::move(beforeStart)](TransferJob& job) {
    if (beforeStart) {
      if (const std::optional<TransferResult> ended = beforeStart(job)) return *ended;
    }
    if (folder) {
      // Kept in lastBackup_ so that beforeWrite and, later, the owner see the same result.
      const BackupResult& backup =
          lastBackup_.emplace(backUpPager(job, *folder, std::chrono::system_clock::now()));
      switch (backup.outcome) {
        case BackupResult::Outcome::linkFailed:
          return TransferResult::linkFailed;
        case BackupResult::Outcome::notSaved:
          return TransferResult::checkFailed;
        case BackupResult::Outcome::saved:
        case BackupResult::Outcome::blankPager:
          break;
      }
    }
    if (beforeWrite) {
      if (const std::optional<TransferResult> ended = beforeWrite(job, lastBackup_)) return *ended;
    }
    return writePager(job);
  });
}

bool TransferRunner::start(std::function<TransferResult(TransferJob&)> procedure) {
  if (transferBusy_.load()) return false;
  transferBusy_.store(true);
  // The previous worker has cleared the flag; what is left of it ends at once.
  if (worker_.joinable()) worker_.join();
  // Reset only after the join, when no earlier worker can still be using it.
  lastBackup_.reset();
  // Each transfer starts from the job's defaults; a hook changes them for its own transfer only.
  job_.headerBegun = false;
  job_.advancesIdentity = true;
  worker_ = std::thread([this, procedure = std::move(procedure)] {
    lastResult_.store(procedure(job_));
    // Cleared after the result is stored, so an owner that sees false reads this transfer's
    // result.
    transferBusy_.store(false);
    // Still on the worker: calling start or wait from here would make the thread join itself.
    if (ended_) ended_();
  });
  return true;
}

void TransferRunner::wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace pager
