#pragma once
// What a run would write, pager by pager, without touching a pager or reserving an identity: each
// pager's identity (a pool's next free ones, as it would hand them out) and its texts as the pager
// would hold them, the code-page bytes decoded back, so that a technician sees a wrong encoding
// before the first WRITE. The pagers are shown one at a time, in constant memory, however long the
// manifest.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "image/CodePage.h"
#include "image/PagerSettings.h"
#include "line/PagerSource.h"
#include "line/PagerTurn.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct PagerPreview {
  PagerTurn turn;
  // The texts the pager gets, by their setting's name ("logoText", "messageHeads.headText[3]"), in
  // UTF-8 as the code page decodes the bytes written: the logo always, a head text where it differs
  // from the image's.
  std::vector<std::pair<std::string, std::string>> texts;
};

// Called once per pager, in order.
using PreviewVisitor = std::function<void(const PagerPreview& pager)>;

struct RunPreview {
  bool ok = true;
  std::string message;     // why the log could not tell a pool's next identities
  std::size_t pagers = 0;  // shown; fewer than asked when a series or a pool runs out
};

// Shows the next `count` pagers of `source` over `image`; a pool's identities are looked up in `log`
// (its free ones are those no pager holds), none reserved.
RunPreview previewRun(ProgrammingLog* log, const PagerSource& source, std::size_t count,
                      const PagerSettings& image, const CodePage& codePage, const PreviewVisitor& show);

}  // namespace pager
