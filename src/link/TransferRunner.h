#pragma once
// Runs READ and WRITE on a worker thread, one at a time. The owner starts them from its own
// thread; a request while one runs is ignored without a word. The worker is joined, never left
// behind: the destructor waits for a running transfer.

#include <atomic>
#include <functional>
#include <thread>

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

  // False when a transfer is running already; then nothing happens.
  bool startRead();
  bool startWrite();

  // Runs `procedure` on the worker as the transfer, with the job's defaults (headerBegun,
  // advancesIdentity) restored first; false when a transfer is running already.
  bool start(std::function<TransferResult(TransferJob&)> procedure);

  // Set by startRead/startWrite before the worker starts, cleared by the worker as it ends.
  bool transferBusy() const { return transferBusy_.load(); }
  // Blocks until the running transfer, if any, has ended.
  void wait();
  // How the last transfer ended; meaningful once transferBusy() is false.
  TransferResult lastResult() const { return lastResult_.load(); }
  // Whether the last WRITE began the header page (TransferJob::headerBegun); read it once
  // transferBusy() is false.
  bool lastHeaderBegun() const { return job_.headerBegun; }

 private:
  TransferJob job_;
  std::function<void()> ended_;
  std::atomic<bool> transferBusy_{false};
  std::atomic<TransferResult> lastResult_{TransferResult::ok};
  std::thread worker_;
};

}  // namespace pager
