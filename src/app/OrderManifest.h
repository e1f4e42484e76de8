#pragma once
// An order manifest as the window holds it: the file the technician chose, read in its encoding
// and checked whole over the pages' settings by the same core check pagerctl runs, kept with its
// bytes so that it is checked again when the pages' settings have changed since.

#include <string>
#include <vector>

#include "document/Manifest.h"
#include "image/CodePage.h"
#include "image/PagerSettings.h"

namespace pager {

struct OrderManifest {
  std::string file;      // the path chosen; its records name "FILE row N"
  std::string encoding;  // UTF-8, or a name iconv knows (ManifestText.h)
  std::string bytes;
  PagerSettings checkedOver;  // the pages' settings the rows were checked over, increments off
  std::vector<ManifestRow> rows;

  // "order-17.csv".
  std::string fileName() const;
};

struct OrderManifestRead {
  bool ok = true;
  // Why not, naming the file as pagerctl does: "order-17.csv line 7, column serialNumber: ...".
  std::string message;
  OrderManifest manifest;
};

// The settings a manifest's rows go over: the pages', without their increments, as the rows
// number the pagers.
PagerSettings manifestBase(PagerSettings pages);

// Reads `file` in `encoding` and checks it whole over `pages`; one bad row refuses it all.
OrderManifestRead readOrderManifest(const std::string& file, const std::string& encoding,
                                    const PagerSettings& pages, const CodePage& codePage = {});

// `manifest` checked again over `pages`, which may have changed since it was read: the same rows
// from the same bytes, or why the manifest no longer fits them.
OrderManifestRead recheckOrderManifest(const OrderManifest& manifest, const PagerSettings& pages,
                                       const CodePage& codePage = {});

}  // namespace pager
