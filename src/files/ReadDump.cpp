/*
 * Formats the image's header page as hex text and passes it to the atomic save as bytes.
 */
#include "files/ReadDump.h"

#include "files/AtomicWrite.h"
#include "image/HexText.h"

namespace pager {

std::string formatPageDump(std::span<const std::uint8_t, kPageSize> page) {
  std::string text;
  text.reserve(kPageDumpSize);
  for (std::size_t i = 0; i < page.size(); ++i) {
    text += "0X";
    appendHex(text, page[i]);
    text += ',';
    // True at i = 15, 31 and so on, so the last row also ends in CR LF.
    if (i % 16 == 15) text += "\r\n";
  }
  return text;
}

std::string readDumpText(const ConfigImage& image) {
  return formatPageDump(image.page(headerPage.offset).first<kPageSize>());
}

FileResult writeReadDump(const ConfigImage& image, const std::filesystem::path& folder) {
  const std::string text = readDumpText(image);
  // Points into text's own storage, so text must outlive the write.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return writeFileAtomically(folder / kReadDumpName, {bytes, text.size()});
}

}  // namespace pager
