#pragma once

#include "cli/Verb.h"

namespace pager::cli {

// show, build, dump and diff: the verbs that work on files alone.
void addOfflineVerbs(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);

}  // namespace pager::cli
