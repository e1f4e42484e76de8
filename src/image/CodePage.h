#pragma once
// The one conversion between the code-page bytes that settings and the image hold and the UTF-8
// text of widgets and documents. Lengths and limits count code-page bytes, as the pager does.
//
// Meant for the stateless single- and double-byte code pages that pagers use (CP936 by default);
// code pages with shift states are not supported. A CodePage is only a checked name: every
// conversion opens its own iconv descriptors (about a microsecond), so one object can serve the
// window's thread and a transfer's worker thread at the same time.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pager {

inline constexpr std::string_view kDefaultCodePage = "CP936";
inline constexpr std::size_t kNoByteLimit = std::numeric_limits<std::size_t>::max();

enum class TextFault {
  none,
  unavailableCodePage,  // iconv could not open the code page
  invalidUtf8,          // the UTF-8 input is malformed
  unmappableCharacter,  // the code page has no bytes for a character
  tooLong,              // the text takes more code-page bytes than allowed
  invalidBytes,         // code-page bytes that are not text in the code page
};

struct TextConversion {
  std::string text;  // the converted text; after a fault, the whole characters converted before it
  TextFault fault = TextFault::none;
  std::size_t faultOffset = 0;  // where the fault lies, in bytes of the input
  std::string message;          // names the character, byte or limit at fault

  bool ok() const { return fault == TextFault::none; }
};

struct CodePageLookup;

// How many bytes at the start of `text` are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF): all of them for a text, or where the first fault lies.
std::size_t wellFormedUtf8Length(std::string_view text);

class CodePage {
 public:
  CodePage() = default;  // kDefaultCodePage

  // The code page called `name`, if iconv converts it both ways. Names with iconv suffixes such as
  // "//TRANSLIT" are refused: they would silently alter what cannot be converted.
  static CodePageLookup find(std::string_view name);

  const std::string& name() const { return name_; }

  // Code-page bytes to UTF-8. Bytes that are not text in the code page, or that would not convert
  // back to the same bytes, are a fault, so a caller can fall back to showing the raw bytes.
  TextConversion toUtf8(std::string_view bytes) const;

  // UTF-8 to code-page bytes, refusing characters the code page cannot hold and texts longer than
  // `maxBytes`. After a tooLong fault, `text` holds the whole characters that fit.
  TextConversion fromUtf8(std::string_view utf8, std::size_t maxBytes = kNoByteLimit) const;

  // The longest start of `utf8`, in whole characters, whose code-page form takes at most `maxBytes`;
  // `text` is UTF-8. A fault is reported only for a character within that start.
  TextConversion fitToBytes(std::string_view utf8, std::size_t maxBytes) const;

 private:
  explicit CodePage(std::string name) : name_(std::move(name)) {}

  std::string name_{kDefaultCodePage};
};

struct CodePageLookup {
  std::optional<CodePage> codePage;
  std::string message;  // why the name was refused
};

}  // namespace pager
