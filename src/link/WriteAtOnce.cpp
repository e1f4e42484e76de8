#include "link/WriteAtOnce.h"

#include <thread>

#include "link/WritePager.h"

namespace pager {

std::vector<TransferResult> writeAtOnce(std::span<TransferJob* const> jobs) {
  std::vector<TransferResult> results(jobs.size(), TransferResult::linkFailed);
  {
    std::vector<std::jthread> workers;
    workers.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i)
      workers.emplace_back([&results, &jobs, i] { results[i] = writePager(*jobs[i]); });
  }  // the workers join here
  return results;
}

}  // namespace pager
