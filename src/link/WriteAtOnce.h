#pragma once
// Several programmers writing at once: each job runs the unchanged WRITE (writePager) on a worker
// thread of its own, with its own link, observer and pauses, so one programmer's pauses never
// hold up another's.

#include <functional>
#include <span>
#include <vector>

#include "link/TransferJob.h"

namespace pager {

// WRITEs every job at once and returns when all have ended, with their results in job order. The
// jobs must share nothing but a DeviceLibrary, whose calls may come from any thread.
std::vector<TransferResult> writeAtOnce(std::span<TransferJob* const> jobs);

// The same with `procedure` in place of the WRITE: job i is procedure(i, *jobs[i]), on its own thread.
std::vector<TransferResult> runAtOnce(
    std::span<TransferJob* const> jobs,
    const std::function<TransferResult(std::size_t, TransferJob&)>& procedure);

}  // namespace pager
