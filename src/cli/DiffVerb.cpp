#include "cli/DiffVerb.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/DocumentDiff.h"
#include "cli/DocumentWriter.h"
#include "cli/Verb.h"
#include "cli/VerbFiles.h"
#include "image/EncodeStamp.h"
#include "image/HexText.h"

namespace pager::cli {

namespace {

struct NamedRegion {
  ImageRegion region;
  const char* name;
};

constexpr std::size_t kStampEnd = encodeStampBytes.offset + encodeStampBytes.size;

// The four regions in order; the encode stamp is named apart from the rest of the header page.
constexpr NamedRegion kRegions[] = {
    {{headerPage.offset, encodeStampBytes.offset - headerPage.offset}, "headerPage"},
    {encodeStampBytes, "stamp"},
    {{kStampEnd, headerPage.offset + headerPage.size - kStampEnd}, "headerPage"},
    {messageHeadArea, "messageHeadArea"},
    {keySetIdArea, "keySetIdArea"},
    {keySetNameArea, "keySetNameArea"}};

struct LoadedImage {
  ConfigImage image;
  PagerSettings settings;
};

std::string hexOffset(std::size_t offset) { return "0x" + hexDigits(static_cast<std::uint32_t>(offset), 4); }

// "bytes 0x00B1-0x00B5 in headerPage (5 bytes)", or "byte 0x0040 in headerPage".
std::string rangeLine(std::size_t first, std::size_t last, const char* region) {
  if (first == last) return "byte " + hexOffset(first) + " in " + region;
  return "bytes " + hexOffset(first) + "-" + hexOffset(last) + " in " + region + " (" +
         std::to_string(last - first + 1) + " bytes)";
}

// Each run of differing bytes, cut where a region ends so that every line names one region.
std::vector<std::string> byteDifferences(const ConfigImage& before, const ConfigImage& after) {
  std::vector<std::string> lines;
  for (const NamedRegion& named : kRegions) {
    const std::size_t end = named.region.offset + named.region.size;
    for (std::size_t offset = named.region.offset; offset < end; ++offset) {
      if (before[offset] == after[offset]) continue;
      const std::size_t first = offset;
      while (offset + 1 < end && before[offset + 1] != after[offset + 1]) ++offset;
      lines.push_back(rangeLine(first, offset, named.name));
    }
  }
  return lines;
}

}  // namespace

int runDiff(const DiffOptions& options, const CommonOptions& common) {
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  const VerbFile inputs[] = {{"A", options.firstPath}, {"B", options.secondPath}};
  if (const int status = checkVerbFiles(inputs, {}); status != exitSuccess) return status;
  LoadedImage before;
  LoadedImage after;
  for (auto [path, loaded] :
       {std::pair{&options.firstPath, &before}, std::pair{&options.secondPath, &after}}) {
    const FileResult result = loadImageInput(*path, loaded->image, loaded->settings);
    if (!result.ok) return reportFailure(result.message);
  }
  if (options.ignoreStamp) writeEncodeStamp(readEncodeStamp(before.image), after.image);
  auto document = [&](const LoadedImage& loaded) {
    return writeSettingsDocument(loaded.settings, readEncodeStamp(loaded.image), *codePage,
                                 TextForm::automatic);
  };
  std::vector<std::string> lines = documentDifferences(document(before), document(after));
  for (std::string& line : byteDifferences(before.image, after.image)) lines.push_back(std::move(line));
  for (const std::string& line : lines) std::cout << line << '\n';
  return before.image == after.image ? exitSuccess : exitDifference;
}

}  // namespace pager::cli
