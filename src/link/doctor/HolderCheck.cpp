// Other programs holding a programmer's device node or its serial port open.

#include "link/doctor/DoctorChecks.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

// Makes one finding for a programmer, however many programs hold it; the search covers whatever
// device.nodes() gives, not just device.node.
Finding holderFinding(const DoctorSubject& subject, const DoctorFacts& facts, const BusDevice& device) {
  const std::vector<NodeHolder> holders = holdersOf(subject.system, facts.processes, device.nodes());
  std::string nodes;
  for (const std::string& node : device.nodes()) nodes += (nodes.empty() ? "" : ", ") + node;
  if (holders.empty()) {
    Finding finding{Verdict::ok,
                    "no other program holds the programmer in port " + device.port,
                    {"looked at " + nodes},
                    {}};
    // An empty result proves less for an ordinary user, who cannot see the open files of other
    // users' processes, so the verdict stays ok but the limit is told.
    if (subject.user.uid != 0)
      finding.details.push_back(
          "only root sees the files other users' programs hold: sudo pagerctl doctor sees them");
    return finding;
  }
  Finding finding{Verdict::problem, "another program holds the programmer in port " + device.port, {}, {}};
  // Details and fixes grow in step, one of each per holder and in the same order.
  for (const NodeHolder& holder : holders) {
    const SystemProcess& process = holder.process;
    finding.details.push_back("pid " + process.pid + " (" + process.name + ") has " + holder.path + " open");
    finding.fixes.push_back("end " + process.name + ", or: kill " + process.pid);
  }
  return finding;
}

}  // namespace

std::vector<Finding> checkHolders(const DoctorSubject& subject, const DoctorFacts& facts) {
  std::vector<Finding> findings;
  // Without programmers there are no findings here; checkBus reports their absence.
  for (const BusDevice& device : facts.programmers) findings.push_back(holderFinding(subject, facts, device));
  return findings;
}

}  // namespace pager
