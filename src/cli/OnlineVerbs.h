#pragma once

#include "cli/Verb.h"

namespace pager::cli {

// read, write and probe: the verbs that talk to the programmer.
void addOnlineVerbs(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);

}  // namespace pager::cli
