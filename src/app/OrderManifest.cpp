/*
 * Reads an order manifest from disk and checks its rows against the pages' settings, and checks it
 * again when those settings change. Both ways meet in checked, which parses the bytes kept in the
 * manifest, so a recheck does not touch the file.
 */
#include "app/OrderManifest.h"

#include <filesystem>

#include "document/ManifestText.h"
#include "files/TextInput.h"

namespace pager {

namespace {

// Takes the manifest by value, so a refused recheck leaves the caller's copy whole.
OrderManifestRead checked(OrderManifest manifest, const PagerSettings& pages, const CodePage& codePage) {
  manifest.checkedOver = manifestBase(pages);
  ManifestResult result = readManifest(manifest.bytes, codePage, manifest.checkedOver, manifest.encoding);
  if (!result.ok) return {false, manifest.fileName() + ' ' + result.message, {}};
  manifest.rows = std::move(result.rows);
  return {true, {}, std::move(manifest)};
}

}  // namespace

std::string OrderManifest::fileName() const { return std::filesystem::path(file).filename().string(); }

PagerSettings manifestBase(PagerSettings pages) {
  pages.address.inc = 0;
  pages.function.serialNumberInc = 0;
  return pages;
}

OrderManifestRead readOrderManifest(const std::string& file, const std::string& encoding,
                                    const PagerSettings& pages, const CodePage& codePage) {
  OrderManifest manifest{file, encoding, {}, {}, {}};
  if (!knownManifestEncoding(encoding))
    return {false, manifest.fileName() + ' ' + unknownEncodingMessage(encoding), {}};
  if (const FileResult read = readTextInput(file, manifest.bytes); !read.ok) return {false, read.message, {}};
  return checked(std::move(manifest), pages, codePage);
}

OrderManifestRead recheckOrderManifest(const OrderManifest& manifest, const PagerSettings& pages,
                                       const CodePage& codePage) {
  // Both sides are without increments: changing address.inc from 1 to 5 alone gives equal
  // settings, and the manifest is returned as it was.
  if (manifestBase(pages) == manifest.checkedOver) return {true, {}, manifest};
  return checked(manifest, pages, codePage);
}

}  // namespace pager
