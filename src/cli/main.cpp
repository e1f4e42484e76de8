#include <csignal>

#include "cli/CommandLine.h"
#include "cli/Verbs.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output is a write error that pagerctl reports (EPIPE), and a series
  // still says where it stopped, instead of the process dying silently.
  std::signal(SIGPIPE, SIG_IGN);
  // In the order pagerctl --help lists them: the verbs on files, then those that talk to the
  // programmer.
  const pager::cli::AddVerb verbs[] = {
      pager::cli::addShowVerb,  pager::cli::addBuildVerb, pager::cli::addDumpVerb,
      pager::cli::addDiffVerb,  pager::cli::addReadVerb,  pager::cli::addWriteVerb,
      pager::cli::addPageVerb,  pager::cli::addProbeVerb, pager::cli::addDoctorVerb,
      pager::cli::addLogVerb,   pager::cli::addPoolVerb,  pager::cli::addReleaseVerb,
      pager::cli::addLabelVerb, pager::cli::addReportVerb};
  return pager::cli::runCommandLine(argc, argv, verbs);
}
