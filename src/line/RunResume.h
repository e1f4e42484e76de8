#pragma once
// Where a run interrupted by a crash goes on, from what the programming log shows: a manifest
// after the last of its rows written, a station's series after the identity it wrote last. A pool
// needs none of this, as it hands out only identities no pager holds.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Manifest.h"
#include "image/Identity.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct ManifestProgress {
  bool ok = true;
  std::string message;        // why the log could not tell
  std::vector<bool> written;  // for each row: a verified WRITE from this manifest's row holds its identity
  std::size_t next = 0;       // the row after the last one written; 0 when none is

  std::size_t writtenCount() const;
};

// Which of the rows of the manifest `manifestName` the log shows written from it, looked up by
// their identities at once. A record names its row "FILE.csv row N" (PagerTurn::source); a record
// of the same file under another folder is the same manifest, as pagerctl names it as typed.
ManifestProgress manifestProgress(ProgrammingLog& log, const std::vector<ManifestRow>& rows,
                                  std::string_view manifestName);

// The identity of the newest verified WRITE from `host` when it came from the image `imageName`
// and is `pages` or later (address 1 and serial number not below them): a series that went on
// from there. Nothing when there is none, or the log cannot tell.
std::optional<Identity> seriesResumePoint(ProgrammingLog& log, std::string_view host,
                                          std::string_view imageName, const Identity& pages);

}  // namespace pager
