#include "cli/CommandLine.h"
#include "cli/OfflineVerbs.h"
#include "cli/OnlineVerbs.h"

// Each verb group adds its own subcommands: the verbs on files, then those that talk to the programmer.
int main(int argc, char** argv) {
  const pager::cli::VerbGroup groups[] = {pager::cli::addOfflineVerbs, pager::cli::addOnlineVerbs};
  return pager::cli::runCommandLine(argc, argv, groups);
}
