/*
 * Gives pagerctl's error lines one common form and lets a verb report and return in one statement.
 */
#include "cli/Verb.h"

#include <iostream>

namespace pager::cli {

std::string failureLine(std::string_view message) { return "pagerctl: " + std::string(message) + '\n'; }

int reportFailure(std::string_view message, int status) {
  std::cerr << failureLine(message);
  return status;
}

}  // namespace pager::cli
