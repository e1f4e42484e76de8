#include "cli/CommandLine.h"
#include "cli/OfflineVerbs.h"
#include "cli/OnlineVerbs.h"

// Each verb group adds its own subcommands; the programmer verbs join this list the same way.
int main(int argc, char** argv) {
  const pager::cli::VerbGroup groups[] = {pager::cli::addOfflineVerbs, pager::cli::addOnlineVerbs};
  return pager::cli::runCommandLine(argc, argv, groups);
}
