// A sandbox or container around the doctor: it sees the USB devices, their nodes and udev only
// as far as it was granted them.

#include <optional>
#include <sstream>

#include "link/doctor/DoctorChecks.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

// Searched in this order, and the first one found is the one reported.
constexpr const char* kContainerMarks[] = {"docker", "kubepods", "libpod", "lxc", "containerd"};

// The value of `key=` in the text of a key file.
std::string keyValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The key must begin the line, so "name" does not match "runtime-name=x". Section headings are
    // passed over, and the first match in any section wins; a missing key and an empty value both
    // give an empty string.
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return {};
}

std::optional<Finding> flatpak(const SystemView& system) {
  const auto info = system.readFile("/.flatpak-info");
  if (!info) return std::nullopt;
  std::string app = keyValue(*info, "name");
  // Stands in for the name in both the subject and the command, so that the command still shows
  // where the name belongs.
  if (app.empty()) app = "APP";
  return Finding{Verdict::problem,
                 "pagerctl runs inside the flatpak sandbox of " + app,
                 {"/.flatpak-info is there; the sandbox shows USB devices only when granted them"},
                 {"flatpak override --user --device=all " + app, "then start it again"}};
}

std::optional<Finding> snap(const SystemView& system) {
  const auto name = system.environment("SNAP_NAME");
  // Either variable is enough. With SNAP alone the name falls back to "pagerprog", giving "sudo
  // snap connect pagerprog:raw-usb".
  if (!system.environment("SNAP") && !name) return std::nullopt;
  const std::string snapName = name.value_or("pagerprog");
  return Finding{Verdict::problem,
                 "pagerctl runs inside the snap " + snapName,
                 {"SNAP is set; a snap reaches USB devices through its raw-usb interface"},
                 {"sudo snap connect " + snapName + ":raw-usb"}};
}

// Returns the evidence as a sentence for the finding's details; empty means no container was
// recognized. The marker files come first, and the control groups of process 1 are searched only
// without them: a line with "/kubepods/pod1" gives "/proc/1/cgroup names kubepods".
std::string containerMark(const SystemView& system) {
  if (system.readFile("/.dockerenv")) return "/.dockerenv is there";
  if (system.readFile("/run/.containerenv")) return "/run/.containerenv is there";
  const std::string cgroup = system.readFile("/proc/1/cgroup").value_or("");
  for (const char* mark : kContainerMarks) {
    if (cgroup.find(mark) != std::string::npos) return "/proc/1/cgroup names " + std::string(mark);
  }
  return {};
}

std::optional<Finding> container(const SystemView& system) {
  const std::string mark = containerMark(system);
  if (mark.empty()) return std::nullopt;
  // A note and not a problem, since the container may have been given the nodes; the mark alone
  // does not tell.
  return Finding{Verdict::note,
                 "pagerctl runs inside a container",
                 {mark,
                  "a container sees the programmer only when it is given the USB nodes, and hears of a "
                  "programmer plugged in later only with udev's /run/udev"},
                 {"docker run --device=/dev/bus/usb -v /run/udev:/run/udev:ro ...",
                  "podman run --device=/dev/bus/usb -v /run/udev:/run/udev:ro ..."}};
}

}  // namespace

Finding checkSandbox(const DoctorSubject& subject) {
  // The first match ends the check, so there is one finding even when several would fit, and a
  // flatpak or snap is named before a container. The three functions must keep the same signature
  // to stand in one list.
  for (const auto found : {flatpak, snap, container}) {
    if (auto finding = found(subject.system)) return *finding;
  }
  return {Verdict::ok, "pagerctl runs in no sandbox or container", {}, {}};
}

}  // namespace pager
