// Any bytes as an order manifest, as pagerctl write --manifest reads it against an image: rows
// that may each go into a pager, one identity per pager, or one line that says where the fault is.
// The first byte picks the code page, the second the image the manifest is read against, the
// third the encoding it is read in: UTF-8 or, through iconv, one a spreadsheet saves.

#include "document/Manifest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string_view>

#include "FuzzSupport.h"
#include "image/SettingsCheck.h"

using namespace pager;

namespace {

// An image whose settings pass the check, in the pager language the choice gives: Chinese,
// Korean or English change what a logo or a message head may hold.
PagerSettings imageSettings(unsigned char choice) {
  PagerSettings settings;
  settings.function.language = static_cast<std::uint8_t>(choice % 3);
  settings.function.serialNumber = "0000012345";
  settings.function.logoText = "PAGER";
  settings.address.address[0] = 1234567;
  return settings;
}

// Whether the rows give one column's setting to two pagers.
template <class T, class Identity>
bool twice(const std::vector<ManifestRow>& rows, Identity identity) {
  std::set<T> seen;
  return std::any_of(rows.begin(), rows.end(),
                     [&](const ManifestRow& row) { return !seen.insert(identity(row)).second; });
}

bool hasColumn(const ManifestRow& row, std::string_view path) {
  return std::any_of(row.columns->begin(), row.columns->end(),
                     [&](const ManifestColumn& column) { return column.path == path; });
}

constexpr const char* kEncodings[] = {"UTF-8", "GB18030", "CP1251", "CP1252", "UTF-16"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const CodePage codePage = fuzz::codePageOf(data[0]);
  const PagerSettings image = imageSettings(data[1]);
  const char* encoding = kEncodings[data[2] % std::size(kEncodings)];
  fuzz::require(checkSettings(image, codePage).empty(), "the image may be written");
  const std::string_view csv(reinterpret_cast<const char*>(data + 3), size - 3);
  const ManifestResult read = readManifest(csv, codePage, image, encoding);
  if (!read.ok) {
    fuzz::require(read.message.starts_with("line "), "a refusal names the line");
    // Only a fault of the image's settings that no column gives names no column.
    fuzz::require(read.message.find(", column ") != std::string::npos ||
                      read.message.find(": ", read.message.find(": ") + 2) != std::string::npos,
                  "a refusal names the column");
    fuzz::require(read.message.find_first_of("\r\n") == std::string::npos, "a refusal is one line");
    fuzz::require(read.message.size() < 600, "a refusal quotes only the start of a cell");
    fuzz::require(read.rows.empty(), "a refused manifest gives no rows");
    return 0;
  }
  fuzz::require(!read.rows.empty(), "a manifest gives at least one row");
  for (std::size_t i = 0; i < read.rows.size(); ++i) {
    const ManifestRow& row = read.rows[i];
    fuzz::require(row.number == i + 1, "rows are numbered from 1");
    fuzz::require(i == 0 || row.line > read.rows[i - 1].line, "each row starts on a later line");
    PagerSettings pager = image;
    applyManifestRow(row, pager);
    fuzz::require(checkSettings(pager, codePage).empty(), "every row may be written");
    fuzz::require(identityOf(pager) == row.identity, "a row's identity is the pager's");
    for (const ManifestEdit& edit : row.edits) {
      const auto* text = std::get_if<std::string>(&edit.value);
      fuzz::require(text == nullptr || text->find('\0') == std::string::npos, "no text holds a NUL");
    }
  }
  const ManifestRow& first = read.rows.front();
  if (hasColumn(first, "address.address[0]")) {
    fuzz::require(
        !twice<std::uint32_t>(read.rows, [](const ManifestRow& row) { return row.identity.address1; }),
        "no address 1 goes into two pagers");
  }
  if (hasColumn(first, "function.serialNumber")) {
    fuzz::require(
        !twice<std::string>(read.rows, [](const ManifestRow& row) { return row.identity.serialNumber; }),
        "no serial number goes into two pagers");
  }
  return 0;
}
