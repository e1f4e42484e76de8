#include "image/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "image/HexText.h"

namespace pager {

namespace {

constexpr auto kIconvFailed = static_cast<std::size_t>(-1);
constexpr const char* kUtf8 = "UTF-8";
constexpr int kIrreversible = -1;

// One iconv descriptor for one conversion; never shared between threads.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(::iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (valid()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`, appending to `out`. Returns 0, the errno of a fault with `in` advanced
  // to the input at fault, or kIrreversible when iconv converted everything but not exactly.
  int convert(std::string_view& in, std::string& out) {
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[256];
    int error = E2BIG;
    while (error == E2BIG) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      error = result == kIconvFailed ? errno : (result == 0 ? 0 : kIrreversible);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    }
    in.remove_prefix(in.size() - inLeft);
    return error;
  }

 private:
  iconv_t cd_;
};

TextConversion success(std::string text) {
  TextConversion result;
  result.text = std::move(text);
  return result;
}

TextConversion failure(TextFault fault, std::size_t offset, std::string message, std::string text = {}) {
  return {std::move(text), fault, offset, std::move(message)};
}

TextConversion unavailable(const std::string& name) {
  return failure(TextFault::unavailableCodePage, 0,
                 "code page " + name + " is not available: " + std::generic_category().message(errno));
}

std::string badByteMessage(std::string_view input, std::size_t offset, const std::string& what) {
  return "byte 0x" + hexDigits(static_cast<std::uint8_t>(input[offset]), 2) + " at offset " +
         std::to_string(offset) + " is not " + what;
}

struct Utf8Lead {
  std::uint8_t mask;
  std::uint8_t value;
  std::size_t length;
  char32_t smallest;  // below this the character has a shorter form
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// Length of the well-formed UTF-8 character at the start of `text` (no overlong forms, surrogates
// or values past U+10FFFF), or 0.
std::size_t utf8CharLength(std::string_view text, char32_t& codePoint) {
  const auto first = static_cast<std::uint8_t>(text[0]);
  const auto lead = std::find_if(std::begin(kUtf8Leads), std::end(kUtf8Leads),
                                 [first](const Utf8Lead& l) { return (first & l.mask) == l.value; });
  if (lead == std::end(kUtf8Leads) || text.size() < lead->length) return 0;
  codePoint = first & static_cast<std::uint8_t>(~lead->mask);
  for (std::size_t i = 1; i < lead->length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint < lead->smallest || surrogate || codePoint > 0x10FFFF ? 0 : lead->length;
}

// Every printable ASCII character, and the line breaks.
constexpr std::string_view kAsciiProbe =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\r\n";

std::string unmappableMessage(std::string_view character, char32_t codePoint, const std::string& name) {
  return "the character \"" + std::string(character) + "\" (U+" + hexDigits(codePoint, 4) +
         ") cannot be written in code page " + name;
}

// The code-page form of a UTF-8 text, converted one character at a time so that a fault names its
// character and a byte limit never splits one.
struct Encoding {
  std::string bytes;         // every character converted, up to a fault or the stop
  std::size_t fitBytes = 0;  // how many of `bytes` hold the characters that fit in the limit
  std::size_t fitEnd = 0;    // where those characters end in the UTF-8 input
  TextConversion fault;      // ok unless a character could not be converted
};

Encoding encodeCharacters(Converter& converter, const std::string& name, std::string_view utf8,
                          std::size_t maxBytes, bool stopAtLimit) {
  Encoding encoding;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Every character takes at least one byte, so a full limit needs no look at the next one.
    if (stopAtLimit && encoding.bytes.size() >= maxBytes) break;
    char32_t codePoint = 0;
    const std::size_t length = utf8CharLength(utf8.substr(pos), codePoint);
    if (length == 0) {
      encoding.fault = failure(TextFault::invalidUtf8, pos, badByteMessage(utf8, pos, "valid UTF-8"));
      break;
    }
    std::string_view character = utf8.substr(pos, length);
    const std::size_t before = encoding.bytes.size();
    if (converter.convert(character, encoding.bytes) != 0) {
      encoding.bytes.resize(before);
      encoding.fault = failure(TextFault::unmappableCharacter, pos,
                               unmappableMessage(utf8.substr(pos, length), codePoint, name));
      break;
    }
    pos += length;
    if (encoding.bytes.size() <= maxBytes) {
      encoding.fitBytes = encoding.bytes.size();
      encoding.fitEnd = pos;
    }
  }
  return encoding;
}

std::string tooLongMessage(std::size_t length, std::size_t maxBytes, const std::string& name) {
  return "the text takes " + std::to_string(length) + " bytes in code page " + name + "; at most " +
         std::to_string(maxBytes) + " fit";
}

}  // namespace

std::size_t wellFormedUtf8Length(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8CharLength(text.substr(pos), codePoint);
    if (length == 0) break;
    pos += length;
  }
  return pos;
}

CodePageLookup CodePage::find(std::string_view name) {
  std::string checked(name);
  if (checked.empty() || checked.find('/') != std::string::npos) {
    return {std::nullopt, "\"" + checked + "\" is not a code page name"};
  }
  const Converter in(kUtf8, checked);
  const Converter out(checked, kUtf8);
  if (!in.valid() || !out.valid()) return {std::nullopt, "unknown code page \"" + checked + "\""};
  // The image's fixed texts and a text's end are ASCII bytes: a code page must keep them so.
  const CodePage codePage(std::move(checked));
  const TextConversion ascii = codePage.fromUtf8(kAsciiProbe);
  if (!ascii.ok() || ascii.text != kAsciiProbe)
    return {std::nullopt, "code page \"" + codePage.name() + "\" does not keep ASCII as single bytes"};
  return {codePage, {}};
}

TextConversion CodePage::toUtf8(std::string_view bytes) const {
  Converter decoder(kUtf8, name_);
  if (!decoder.valid()) return unavailable(name_);
  std::string utf8;
  std::string_view rest = bytes;
  const std::string notText = "text in code page " + name_;
  if (decoder.convert(rest, utf8) != 0 && !rest.empty()) {
    const std::size_t offset = bytes.size() - rest.size();
    return failure(TextFault::invalidBytes, offset, badByteMessage(bytes, offset, notText), std::move(utf8));
  }
  // Bytes that share their character with another byte sequence may not come back as they were.
  Converter encoder(name_, kUtf8);
  if (!encoder.valid()) return unavailable(name_);
  std::string again;
  std::string_view text = utf8;
  encoder.convert(text, again);
  if (again != bytes) {
    const auto differs = std::mismatch(bytes.begin(), bytes.end(), again.begin(), again.end()).first;
    const auto offset = std::min(static_cast<std::size_t>(differs - bytes.begin()), bytes.size() - 1);
    return failure(TextFault::invalidBytes, offset, badByteMessage(bytes, offset, notText), std::move(utf8));
  }
  // Some converters pass on what is no UTF-8 (values past U+10FFFF, surrogates): no text either.
  if (wellFormedUtf8Length(utf8) != utf8.size())
    return failure(TextFault::invalidBytes, 0, "the bytes are not " + notText);
  return success(std::move(utf8));
}

TextConversion CodePage::fromUtf8(std::string_view utf8, std::size_t maxBytes) const {
  Converter encoder(name_, kUtf8);
  if (!encoder.valid()) return unavailable(name_);
  Encoding encoding = encodeCharacters(encoder, name_, utf8, maxBytes, false);
  const std::size_t length = encoding.bytes.size();
  encoding.bytes.resize(encoding.fitBytes);
  if (!encoding.fault.ok()) {
    encoding.fault.text = std::move(encoding.bytes);
    return encoding.fault;
  }
  if (length > maxBytes) {
    return failure(TextFault::tooLong, encoding.fitEnd, tooLongMessage(length, maxBytes, name_),
                   std::move(encoding.bytes));
  }
  return success(std::move(encoding.bytes));
}

TextConversion CodePage::fitToBytes(std::string_view utf8, std::size_t maxBytes) const {
  Converter encoder(name_, kUtf8);
  if (!encoder.valid()) return unavailable(name_);
  Encoding encoding = encodeCharacters(encoder, name_, utf8, maxBytes, true);
  TextConversion result = std::move(encoding.fault);
  result.text = std::string(utf8.substr(0, encoding.fitEnd));
  return result;
}

}  // namespace pager
