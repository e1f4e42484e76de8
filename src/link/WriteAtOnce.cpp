/*
 * Runs one procedure on a thread per job and gathers the results; the procedure object is shared,
 * so it must bear concurrent calls.
 */
#include "link/WriteAtOnce.h"

#include <thread>

#include "link/WritePager.h"

namespace pager {

std::vector<TransferResult> runAtOnce(
    std::span<TransferJob* const> jobs,
    const std::function<TransferResult(std::size_t, TransferJob&)>& procedure) {
  // Sized before the threads start, so each writes only its own element and needs no lock.
  std::vector<TransferResult> results(jobs.size(), TransferResult::linkFailed);
  {
    std::vector<std::jthread> workers;
    workers.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i)
      workers.emplace_back([&results, &jobs, &procedure, i] { results[i] = procedure(i, *jobs[i]); });
  }  // the workers join here
  return results;
}

std::vector<TransferResult> writeAtOnce(std::span<TransferJob* const> jobs) {
  return runAtOnce(jobs, [](std::size_t, TransferJob& job) { return writePager(job); });
}

}  // namespace pager
