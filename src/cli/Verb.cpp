#include "cli/Verb.h"

#include <iostream>

namespace pager::cli {

int reportFailure(std::string_view message, int status) {
  std::cerr << "pagerctl: " << message << '\n';
  return status;
}

}  // namespace pager::cli
