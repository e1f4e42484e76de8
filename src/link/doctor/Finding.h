#pragma once
// One thing the connection doctor found: what it looked at, what it saw, and what would put it
// right.

#include <string>
#include <vector>

namespace pager {

struct Finding {
  enum class Verdict {
    ok,       // nothing in the way
    note,     // worth knowing; stops the programmer only in some cases, which the details tell
    problem,  // keeps the programmer from opening
  };
  Verdict verdict = Verdict::ok;
  std::string subject;               // one line: what was checked and the outcome
  std::vector<std::string> details;  // what was seen
  std::vector<std::string> fixes;    // commands to run, or lines to put into a file, in order
};

}  // namespace pager
