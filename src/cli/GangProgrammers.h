#pragma once
// pagerctl write --all-programmers: the gang, every programmer attached, opened in port order, each
// with a link, pauses, local time, image and settings of its own for its worker, and the console
// that shows their WRITEs together.

#include <memory>
#include <string>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/GangConsole.h"
#include "cli/ProgrammerSession.h"
#include "image/ConfigImage.h"
#include "line/LineProgrammer.h"

namespace pager::cli {

class GangProgrammers {
 public:
  GangProgrammers();
  ~GangProgrammers();
  GangProgrammers(const GangProgrammers&) = delete;
  GangProgrammers& operator=(const GangProgrammers&) = delete;

  // Opens every programmer of `session`'s library, each to WRITE over `image`, information
  // messages on `information`: 0, or after saying why on stderr, the exit status.
  int open(ProgrammerSession& session, const CommonOptions& common, const ConfigImage& image,
           std::ostream& information);

  const std::vector<LineProgrammer>& programmers() const { return programmers_; }
  std::vector<std::string> ports() const;
  GangConsole& console() { return *console_; }

 private:
  struct Programmer;

  std::unique_ptr<GangConsole> console_;
  std::vector<std::unique_ptr<Programmer>> gang_;
  std::vector<LineProgrammer> programmers_;
};

}  // namespace pager::cli
