#pragma once
// The settings document: PagerSettings as JSON, for technicians and scripts to read and edit.

namespace pager {

inline constexpr const char* kDocumentFormat = "pager-settings/1";

// How texts are written: as strings wherever the bytes are text in the code page, or all as hex.
enum class TextForm { automatic, hex };

}  // namespace pager
