// Any document text, as pagerctl build reads it: settings or one clear refusal, never a crash,
// however deep the nesting or large the numbers. Settings read back from the document written of
// them are the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzSupport.h"
#include "document/DocumentReader.h"
#include "document/DocumentWriter.h"

using namespace pager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CodePage codePage;
  PagerSettings settings;
  std::optional<EncodeStamp> stamp;
  const DocumentResult read = readSettingsDocument(text, codePage, settings, stamp);
  fuzz::require(read.ok || !read.message.empty(), "a refused document is refused with a message");
  fuzz::require(read.message.size() < 600, "a message quotes only the start of a bad value");
  if (!read.ok) return 0;
  const std::string written =
      settingsDocumentText(settings, stamp.value_or(EncodeStamp{}), codePage, TextForm::automatic);
  PagerSettings again;
  std::optional<EncodeStamp> stampAgain;
  fuzz::require(readSettingsDocument(written, codePage, again, stampAgain).ok,
                "a written document reads back");
  fuzz::require(again == settings, "a written document reads back to the same settings");
  return 0;
}
