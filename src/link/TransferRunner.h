#pragma once
// Runs READ and WRITE on a worker thread, one at a time. The owner starts them from its own
// thread; a request while one runs is ignored without a word. The worker is joined, never left
// behind: the destructor waits for a running transfer.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "link/PagerBackup.h"
#include "link/TransferJob.h"

namespace pager {

class TransferRunner {
 public:
  // `ended`, if given, is called on the worker thread as the last thing a transfer does, after
  // transferBusy() has turned false.
  explicit TransferRunner(TransferJob job, std::function<void()> ended = {})
      : job_(std::move(job)), ended_(std::move(ended)) {}
  ~TransferRunner() { wait(); }
  TransferRunner(const TransferRunner&) = delete;
  TransferRunner& operator=(const TransferRunner&) = delete;

  // Asked on the worker just before the pager is written, after its backup when there is one
  // (given): nothing lets the WRITE go on; a result ends the transfer with it, the pager untouched.
  using BeforeWrite =
      std::function<std::optional<TransferResult>(TransferJob&, const std::optional<BackupResult>& backup)>;

  // Asked on the worker as a WRITE begins, before its backup: nothing lets it go on; a result ends
  // the transfer with it, the pager untouched.
  using BeforeStart = std::function<std::optional<TransferResult>(TransferJob&)>;

  // False when a transfer is running already; then nothing happens.
  bool startRead();
  // With a `backupFolder`, the pager is READ and kept there first (backUpPager); a backup that fails
  // leaves the pager untouched, the result then being linkFailed or checkFailed.
  bool startWrite(std::optional<std::filesystem::path> backupFolder = std::nullopt,
                  BeforeWrite beforeWrite = {}, BeforeStart beforeStart = {});

  // Runs `procedure` on the worker as the transfer, with the job's defaults (headerBegun,
  // advancesIdentity) restored first; false when a transfer is running already.
  bool start(std::function<TransferResult(TransferJob&)> procedure);

  // Set by startRead/startWrite before the worker starts, cleared by the worker as it ends.
  bool transferBusy() const { return transferBusy_.load(); }
  // Blocks until the running transfer, if any, has ended.
  void wait();
  // How the last transfer ended; meaningful once transferBusy() is false.
  TransferResult lastResult() const { return lastResult_.load(); }
  // The backup of the last WRITE that asked for one; read it once transferBusy() is false.
  const std::optional<BackupResult>& lastBackup() const { return lastBackup_; }
  // Whether the last WRITE began the header page (TransferJob::headerBegun); read it once
  // transferBusy() is false.
  bool lastHeaderBegun() const { return job_.headerBegun; }

 private:
  TransferJob job_;
  std::function<void()> ended_;
  std::atomic<bool> transferBusy_{false};
  std::atomic<TransferResult> lastResult_{TransferResult::ok};
  std::optional<BackupResult> lastBackup_;  // the worker's until it clears transferBusy_
  std::thread worker_;
};

}  // namespace pager
