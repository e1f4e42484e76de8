#pragma once
// An order manifest: a CSV file of one pager per row, each row a few settings over those of the
// image that a production line programs.
//
//   address1,serialNumber,logoText,function.language
//   1234567,0000000100,WARD 3,
//   1234575,0000000101,"WARD 4, EAST",2
//
// The header names the columns, each a setting: address1 to address8, a field name of the
// function or address record ("serialNumber", "logoText", "language", "inc"), or a path of the
// settings document ("address.toneType[1][3]", "messageHeads.headText[3]"). A cell is read as
// the document reads its setting; an empty cell keeps the image's value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "image/CodePage.h"
#include "image/Identity.h"
#include "image/PagerSettings.h"

namespace pager {

struct ManifestColumn {
  std::string name;  // as the header writes it: "address1", "language", "messageHeads.headText[3]"
  std::string path;  // the setting's path in the settings document: "address.address[0]"
};

// A number, or a text's code-page bytes as its setting holds them.
using ManifestValue = std::variant<std::int64_t, std::string>;

struct ManifestEdit {
  std::size_t column = 0;  // into ManifestRow::columns
  ManifestValue value;
};

struct ManifestRow {
  std::size_t number = 0;  // 1 for the first row after the header
  std::size_t line = 0;    // the file's line the row starts on, counting from 1
  // The row's cells that are not empty, in the order of the columns.
  std::vector<ManifestEdit> edits;
  // The pager this row programs, given the image's settings the manifest was read against.
  Identity identity;
  std::shared_ptr<const std::vector<ManifestColumn>> columns;  // the same for every row
};

struct ManifestResult {
  bool ok = true;
  // On a fault, one line that names the line and the column, by the header's name or, where the
  // header names none, by its number: "line 7, column serialNumber: expected ten digits, found
  // \"12\"". A fault of the image's settings that no column gives names the setting in its place;
  // an encoding iconv does not know, no line at all. A
  // caller names the file in front of it with a space, as pagerctl does:
  //   std::cerr << "pagerctl: " << fileName << ' ' << result.message << '\n';
  // which reads "pagerctl: orders.csv line 7, column serialNumber: ...".
  std::string message;
  std::vector<ManifestRow> rows;  // at least one when ok
};

// Reads the manifest `bytes`, UTF-8 or text in `encoding` (ManifestText.h), against the settings
// of the image it will be applied to, and checks it whole before any pager is touched: every row
// applied to `imageSettings` passes checkSettings, and no two rows give one address 1, nor one
// serial number, when the manifest has a column for it (a cell left empty gives the image's). A
// NUL inside a text is refused: the pager would end the text there. The first fault found
// refuses the whole manifest.
ManifestResult readManifest(std::string_view bytes, const CodePage& codePage,
                            const PagerSettings& imageSettings, std::string_view encoding = "UTF-8");

// Puts the row's values into `settings` (the image's settings, or a copy of them); the settings
// the row leaves empty keep what they hold.
void applyManifestRow(const ManifestRow& row, PagerSettings& settings);

}  // namespace pager
