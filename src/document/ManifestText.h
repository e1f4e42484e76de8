#pragma once
// An order manifest's bytes as the UTF-8 text its CSV is read from. A manifest is UTF-8, as
// spreadsheets save "CSV UTF-8"; one saved in another encoding (a Chinese spreadsheet's GB18030,
// a Windows code page) is read in it through iconv when its name is given, since bytes of one
// encoding are often valid in another and would give other characters without a word.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pager {

inline constexpr std::string_view kManifestUtf8 = "UTF-8";

// Whether `encoding` names UTF-8, in any of its spellings ("utf8", "UTF-8").
bool isUtf8Name(std::string_view encoding);

// Whether a manifest can be read in `encoding`: UTF-8, or a name iconv knows ("GB18030",
// "CP1251").
bool knownManifestEncoding(std::string_view encoding);

// Why a manifest is not read in an encoding that knownManifestEncoding does not know.
std::string unknownEncodingMessage(std::string_view encoding);

struct ManifestText {
  std::string utf8;  // on success the whole text, a byte order mark taken off; on a fault the text
                     // before the byte at fault
  // On a fault, what is wrong with the byte after `utf8`: "byte 0xFF is not UTF-8 text ...".
  std::optional<std::string> fault;
};

// `bytes` in `encoding` as UTF-8; an unknown encoding gives a fault and no text.
ManifestText manifestText(std::string_view bytes, std::string_view encoding = kManifestUtf8);

}  // namespace pager
