#pragma once

#include <string>
#include <string_view>

#include "image/CodePage.h"
#include "image/PagerSettings.h"

namespace pager::cli {

struct DocumentResult {
  bool ok = true;
  std::string message;  // on a fault: the field path and what is wrong with it
};

// Reads a settings document given as JSON text into `settings`; fields the document leaves out
// keep the values `settings` holds. Unknown keys, wrong types, numbers out of range, arrays of
// the wrong length, texts longer than their field and characters the code page cannot hold are
// refused; the settings are then partly overwritten and must be thrown away.
DocumentResult readSettingsDocument(std::string_view json, const CodePage& codePage, PagerSettings& settings);

}  // namespace pager::cli
