#include <csignal>

#include "cli/CommandLine.h"
#include "cli/OfflineVerbs.h"
#include "cli/OnlineVerbs.h"

// Each verb group adds its own subcommands: the verbs on files, then those that talk to the programmer.
int main(int argc, char** argv) {
  // A closed pipe on standard output is a write error that pagerctl reports (EPIPE), and a series
  // still says where it stopped, instead of the process dying silently.
  std::signal(SIGPIPE, SIG_IGN);
  const pager::cli::VerbGroup groups[] = {pager::cli::addOfflineVerbs, pager::cli::addOnlineVerbs};
  return pager::cli::runCommandLine(argc, argv, groups);
}
