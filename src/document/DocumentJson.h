#pragma once
// The settings document as a JSON value, for the files of this library alone: the rest of the
// program reads and writes the document as text, so that nothing else depends on the JSON library.

#include <nlohmann/json.hpp>

#include "document/SettingsDocument.h"
#include "image/CodePage.h"
#include "image/EncodeStamp.h"
#include "image/PagerSettings.h"

namespace pager {

using DocumentJson = nlohmann::ordered_json;

// "format", the encode stamp, then every field in the order of the field tables.
DocumentJson writeSettingsDocument(const PagerSettings& settings, const EncodeStamp& stamp,
                                   const CodePage& codePage, TextForm form);

}  // namespace pager
