#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "cli/SettingsDocument.h"
#include "image/CodePage.h"
#include "image/EncodeStamp.h"
#include "image/PagerSettings.h"

namespace pager::cli {

// "format", the encode stamp, then every field in the order of the field tables.
nlohmann::ordered_json writeSettingsDocument(const PagerSettings& settings, const EncodeStamp& stamp,
                                             const CodePage& codePage, TextForm form);

// The document as text: two-space indentation, UTF-8 as it is, a final newline.
std::string formatSettingsDocument(const nlohmann::ordered_json& document);

// writeSettingsDocument, as text.
std::string settingsDocumentText(const PagerSettings& settings, const EncodeStamp& stamp,
                                 const CodePage& codePage, TextForm form);

}  // namespace pager::cli
