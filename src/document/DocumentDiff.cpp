#include "document/DocumentDiff.h"

#include "document/DocumentJson.h"
#include "image/EncodeStamp.h"
#include "image/HexText.h"

namespace pager {

namespace {

using Json = DocumentJson;

// A text in the hex form is one setting, not a record.
bool isRecord(const Json& value) { return value.is_object() && !value.contains("hex"); }

// One line per setting whose value differs between two settings documents of the same shape.
void collect(const Json& before, const Json& after, const std::string& path,
             std::vector<std::string>& lines) {
  if (isRecord(before) && isRecord(after)) {
    for (const auto& [key, value] : before.items()) {
      collect(value, after.at(key), path.empty() ? key : path + "." + key, lines);
    }
  } else if (before.is_array() && after.is_array() && before.size() == after.size()) {
    for (std::size_t i = 0; i < before.size(); ++i) {
      collect(before[i], after[i], path + "[" + std::to_string(i) + "]", lines);
    }
  } else if (before != after) {
    lines.push_back(path + ": " + before.dump() + " -> " + after.dump());
  }
}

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

std::string hexOffset(std::size_t offset) { return "0x" + hexDigits(static_cast<std::uint32_t>(offset), 4); }

// "bytes 0x00B1-0x00B5 in headerPage (5 bytes)", or "byte 0x0040 in headerPage".
std::string rangeLine(std::size_t first, std::size_t last, const char* region) {
  if (first == last) return "byte " + hexOffset(first) + " in " + region;
  return "bytes " + hexOffset(first) + "-" + hexOffset(last) + " in " + region + " (" +
         std::to_string(last - first + 1) + " bytes)";
}

void collectBytes(const ConfigImage& before, const ConfigImage& after, std::vector<std::string>& lines) {
  for (const NamedRegion& named : kRegions) {
    const std::size_t end = named.region.offset + named.region.size;
    for (std::size_t offset = named.region.offset; offset < end; ++offset) {
      if (before[offset] == after[offset]) continue;
      const std::size_t first = offset;
      while (offset + 1 < end && before[offset + 1] != after[offset + 1]) ++offset;
      lines.push_back(rangeLine(first, offset, named.name));
    }
  }
}

}  // namespace

std::vector<std::string> imageDifferences(DecodedImage before, DecodedImage after, const CodePage& codePage) {
  auto document = [&codePage](DecodedImage decoded) {
    return writeSettingsDocument(decoded.settings, readEncodeStamp(decoded.image), codePage,
                                 TextForm::automatic);
  };
  std::vector<std::string> lines;
  collect(document(before), document(after), "", lines);
  collectBytes(before.image, after.image, lines);
  return lines;
}

}  // namespace pager
