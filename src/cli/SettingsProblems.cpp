/*
 * Turns the problems found in settings into stderr lines and one exit status, so a caller can
 * return the result directly.
 */
#include "cli/SettingsProblems.h"

#include <iostream>
#include <string>

#include "cli/Verb.h"

namespace pager::cli {

int refuseProblems(std::string_view source, const std::vector<SettingProblem>& problems) {
  for (const SettingProblem& problem : problems)
    std::cerr << failureLine(std::string(source) + ": " + describeProblem(problem));
  return problems.empty() ? exitSuccess : exitBadInput;
}

}  // namespace pager::cli
