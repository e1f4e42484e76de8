#pragma once

#include <span>

#include "cli/Verb.h"

namespace pager::cli {

// Parses the command line against the common options and the verbs `verbs` add, then runs the
// chosen verb. Returns the exit status: the verb's own, 0 for --help, 2 for a usage error.
int runCommandLine(int argc, const char* const* argv, std::span<const AddVerb> verbs);

}  // namespace pager::cli
