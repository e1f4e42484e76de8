#include "link/TransferRunner.h"

#include "link/ReadPager.h"
#include "link/WritePager.h"

namespace pager {

bool TransferRunner::startRead() { return start(&readPager); }

bool TransferRunner::startWrite() { return start(&writePager); }

bool TransferRunner::start(std::function<TransferResult(TransferJob&)> procedure) {
  if (transferBusy_.load()) return false;
  transferBusy_.store(true);
  // The previous worker has cleared the flag; what is left of it ends at once.
  if (worker_.joinable()) worker_.join();
  // Each transfer starts from the job's defaults; a hook changes them for its own transfer only.
  job_.headerBegun = false;
  job_.advancesIdentity = true;
  worker_ = std::thread([this, procedure = std::move(procedure)] {
    lastResult_.store(procedure(job_));
    transferBusy_.store(false);
    if (ended_) ended_();
  });
  return true;
}

void TransferRunner::wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace pager
