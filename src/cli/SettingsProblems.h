#pragma once

#include <string_view>
#include <vector>

#include "image/SettingsCheck.h"

namespace pager::cli {

// Prints one failure line per problem, each naming `source` (the document or image the settings
// came from), and returns exitBadInput; exitSuccess when there are none.
int refuseProblems(std::string_view source, const std::vector<SettingProblem>& problems);

}  // namespace pager::cli
