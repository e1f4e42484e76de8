#pragma once

#include <string>

#include "document/SettingsDocument.h"
#include "image/CodePage.h"
#include "image/EncodeStamp.h"
#include "image/PagerSettings.h"

namespace pager {

// The settings document of `settings` and `stamp`: "format", the encode stamp, then every field
// in the order of the field tables; two-space indentation, UTF-8 as it is, a final newline.
std::string settingsDocumentText(const PagerSettings& settings, const EncodeStamp& stamp,
                                 const CodePage& codePage, TextForm form);

}  // namespace pager
