/*
 * Walks /proc in two steps: readProcesses turns the numeric folders into pids with names, and
 * holdersOf follows the open descriptors of those processes and compares where they point with the
 * wanted paths. A process that ends or denies access between the reads is no error; it shows an
 * empty name or no descriptors.
 */
#include "link/doctor/ProcessTable.h"

#include <algorithm>
#include <optional>

namespace pager {

namespace {

bool allDigits(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> heldOf(const SystemView& system, const std::string& pid,
                                  const std::vector<std::string>& paths) {
  const std::string folder = "/proc/" + pid + "/fd";
  for (const std::string& fd : system.listFolder(folder)) {
    const auto target = system.readLink(folder + "/" + fd);
    // Compares exact text, so `paths` must be spelled as the links in /proc spell them. The first
    // match ends the search: a process gives one holder however many of the paths it has open.
    if (target && std::find(paths.begin(), paths.end(), *target) != paths.end()) return target;
  }
  return std::nullopt;
}

}  // namespace

std::vector<SystemProcess> readProcesses(const SystemView& system) {
  const std::string own = system.readLink("/proc/self").value_or("");
  std::vector<SystemProcess> processes;
  for (const std::string& pid : system.listFolder("/proc")) {
    // When /proc/self cannot be read, `own` is empty and no process is left out.
    if (!allDigits(pid) || pid == own) continue;
    std::string name = system.readFile("/proc/" + pid + "/comm").value_or("");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    processes.push_back({pid, name});
  }
  return processes;
}

std::vector<NodeHolder> holdersOf(const SystemView& system, const std::vector<SystemProcess>& processes,
                                  const std::vector<std::string>& paths) {
  std::vector<NodeHolder> holders;
  for (const SystemProcess& process : processes) {
    if (auto held = heldOf(system, process.pid, paths)) holders.push_back({process, std::move(*held)});
  }
  return holders;
}

}  // namespace pager
