#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/CodePage.h"
#include "image/EncodeStamp.h"
#include "image/PagerSettings.h"

namespace pager {

struct DocumentResult {
  bool ok = true;
  std::string message;  // on a fault: the field path and what is wrong with it
};

// Reads a settings document given as JSON text into `settings`, and its encode stamp, if it has
// one, into `stamp`; fields the document leaves out keep the values `settings` holds. Unknown
// keys, wrong types, numbers their setting cannot hold, arrays of the wrong length, message-head
// texts longer than their 128 bytes, a NUL inside a text, characters the code page cannot hold and
// stamps that are no time or not seven bytes are refused; the settings are then partly overwritten
// and must be thrown away. Whether the settings read may be written is checkSettings's to say
// (SettingsCheck.h): a number the setting holds but out of its range is its to name.
DocumentResult readSettingsDocument(std::string_view json, const CodePage& codePage, PagerSettings& settings,
                                    std::optional<EncodeStamp>& stamp);

}  // namespace pager
