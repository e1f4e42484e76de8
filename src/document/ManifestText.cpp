#include "document/ManifestText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "image/CodePage.h"
#include "image/HexText.h"

namespace pager {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string byteFault(unsigned char byte, std::string_view encoding) {
  return "byte 0x" + hexDigits(byte, 2) + " is not " + std::string(encoding) + " text";
}

std::string withoutByteOrderMark(std::string text) {
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  return text;
}

ManifestText fromUtf8(std::string_view bytes) {
  const std::size_t wellFormed = wellFormedUtf8Length(bytes);
  if (wellFormed == bytes.size()) return {withoutByteOrderMark(std::string(bytes)), std::nullopt};
  return {withoutByteOrderMark(std::string(bytes.substr(0, wellFormed))),
          byteFault(static_cast<unsigned char>(bytes[wellFormed]), kManifestUtf8) +
              "; a manifest in another encoding is read with --encoding NAME, such as --encoding GB18030"};
}

using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, int (*)(iconv_t)>;

// None for an encoding iconv does not know. An empty name would be the locale's, and a name with
// a suffix such as //IGNORE would drop the bytes that are not text instead of refusing them.
Converter converterFrom(std::string_view encoding) {
  const bool plain = !encoding.empty() && encoding.find('/') == std::string_view::npos;
  const iconv_t cd =
      plain ? ::iconv_open("UTF-8", std::string(encoding).c_str()) : reinterpret_cast<iconv_t>(-1);
  return {cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd, ::iconv_close};
}

// The bytes through iconv; a byte it cannot read in the encoding ends the text there.
ManifestText fromEncoding(std::string_view bytes, std::string_view encoding) {
  const Converter converter = converterFrom(encoding);
  if (!converter) return {{}, unknownEncodingMessage(encoding)};
  std::string utf8(bytes.size() * 3 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t done = 0;
  bool flushing = false;  // the whole input read: a stateful encoding's last characters go out
  while (true) {
    char* out = utf8.data() + done;
    std::size_t outLeft = utf8.size() - done;
    const std::size_t converted = flushing ? ::iconv(converter.get(), nullptr, nullptr, &out, &outLeft)
                                           : ::iconv(converter.get(), &in, &inLeft, &out, &outLeft);
    const int error = errno;
    done = static_cast<std::size_t>(out - utf8.data());
    if (converted != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;
    } else if (error == E2BIG) {
      utf8.resize(utf8.size() * 2);
    } else {
      // EILSEQ: a sequence the encoding does not have; EINVAL: one cut short by the file's end.
      utf8.resize(done);
      return {withoutByteOrderMark(std::move(utf8)), byteFault(static_cast<unsigned char>(*in), encoding)};
    }
  }
  utf8.resize(done);
  return {withoutByteOrderMark(std::move(utf8)), std::nullopt};
}

}  // namespace

std::string unknownEncodingMessage(std::string_view encoding) {
  return "cannot be read as \"" + std::string(encoding) + "\", an encoding iconv does not know";
}

bool isUtf8Name(std::string_view encoding) {
  std::string letters;
  for (const char c : encoding)
    if (c != '-' && c != '_') letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return letters == "UTF8";
}

bool knownManifestEncoding(std::string_view encoding) {
  return isUtf8Name(encoding) || converterFrom(encoding) != nullptr;
}

ManifestText manifestText(std::string_view bytes, std::string_view encoding) {
  return isUtf8Name(encoding) ? fromUtf8(bytes) : fromEncoding(bytes, encoding);
}

}  // namespace pager
