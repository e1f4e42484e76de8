#include "document/DocumentWriter.h"

#include <algorithm>
#include <type_traits>

#include "document/DocumentJson.h"
#include "document/Stamp.h"
#include "image/HexText.h"
#include "image/SettingsCheck.h"
#include "image/SettingsFields.h"

namespace pager {

namespace {

using Json = DocumentJson;

Json hexValue(std::string_view bytes) { return Json{{"hex", toHex(bytes)}}; }

class DocumentWriter {
 public:
  // `language` is the pager language of the settings written, which decides how a pager gives
  // their texts back.
  DocumentWriter(const CodePage& codePage, TextForm form, std::uint8_t language)
      : codePage_(codePage), form_(form), language_(language) {}

  template <SettingsRecord R>
  Json value(const R& record) const {
    Json object = Json::object();
    auto field = [&](const char* name, const auto& member, auto... limit) {
      if constexpr (std::is_same_v<R, FunctionSettings>) {
        if (static_cast<const void*>(&member) == &record.logoText) {
          object[name] = logoValue(record.logoText);
          return;
        }
      }
      object[name] = value(member, limit...);
    };
    visitFields(record, field);
    return object;
  }

 private:
  template <std::integral T>
  Json value(T number, NumberSpec) const {
    return number;
  }

  // A text of a fixed form that build would refuse, or store otherwise, is shown as its bytes; so
  // is a logo or message-head text that a pager would give back otherwise, which build refuses:
  // as text it would read back as other bytes.
  Json value(const std::string& text, TextSpec limit) const {
    const std::string_view bytes = text.c_str();
    if (limit.form != FixedForm::none && fixedFormText(limit.form, bytes) != bytes) return hexValue(bytes);
    return textValue(bytes);
  }

  Json logoValue(const std::string& text) const {
    if (!logoTextReadsBack(text, language_)) return hexValue(text.c_str());
    return textValue(text.c_str());
  }

  Json value(const HeadText& text, TextSpec) const {
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), end - text.begin());
    if (!headTextReadsBack(text, language_)) return hexValue(bytes);
    return textValue(bytes);
  }

  Json value(const KeySetTable& table) const { return value(elementsOf(table)); }

  template <class T, std::size_t N, class... Limit>
  Json value(const std::array<T, N>& elements, Limit... limit) const {
    Json array = Json::array();
    for (const T& element : elements) array.push_back(value(element, limit...));
    return array;
  }

  // Bytes that do not come back unchanged through the code page are shown as they are.
  Json textValue(std::string_view bytes) const {
    if (form_ == TextForm::automatic) {
      if (bytes.empty()) return "";  // most rows of a key set have no name
      TextConversion text = codePage_.toUtf8(bytes);
      if (text.ok()) return std::move(text.text);
    }
    return hexValue(bytes);
  }

  const CodePage& codePage_;
  TextForm form_;
  std::uint8_t language_;
};

// The stamp's time, or its bytes when they hold none.
Json stampValue(const EncodeStamp& stamp) {
  if (const std::optional<LocalTime> time = stampTime(stamp)) return formatStamp(*time);
  return hexValue(std::string_view(reinterpret_cast<const char*>(stamp.data()), stamp.size()));
}

// Numbers, texts, number arrays and array elements made only of those take one line each, so that
// a key-set row reads as one line; everything else is spread with two-space indentation.
bool fitsOneLine(const Json& value, bool inArray) {
  if (value.is_primitive()) return true;
  if (value.is_array())
    return std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); });
  const bool hexText = value.size() == 1 && value.contains("hex");
  return hexText || (inArray && std::all_of(value.begin(), value.end(),
                                            [](const Json& v) { return fitsOneLine(v, false); }));
}

void appendValue(std::string& text, const Json& value, int depth, bool inArray);

void appendLine(std::string& text, int depth) {
  text += '\n';
  text.append(2 * depth, ' ');
}

// The document holds far more numbers than texts; they need no serializer of their own.
void appendScalar(std::string& text, const Json& value) {
  if (value.is_number_integer()) {
    text += value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                       : std::to_string(value.get<std::int64_t>());
  } else {
    text += value.dump();
  }
}

// Keys are field names and "hex": nothing in them needs escaping.
void appendKey(std::string& text, const std::string& key) { text += '"' + key + "\": "; }

void appendOneLine(std::string& text, const Json& value) {
  if (value.is_primitive()) {
    appendScalar(text, value);
  } else if (value.is_array()) {
    text += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) text += ", ";
      appendScalar(text, value[i]);
    }
    text += ']';
  } else {
    text += '{';
    const char* separator = "";
    for (const auto& [key, member] : value.items()) {
      text += separator;
      appendKey(text, key);
      appendOneLine(text, member);
      separator = ", ";
    }
    text += '}';
  }
}

void appendValue(std::string& text, const Json& value, int depth, bool inArray) {
  if (fitsOneLine(value, inArray)) return appendOneLine(text, value);
  const bool array = value.is_array();
  text += array ? '[' : '{';
  const char* separator = "";
  for (const auto& [key, member] : value.items()) {
    text += separator;
    appendLine(text, depth + 1);
    if (!array) appendKey(text, key);
    appendValue(text, member, depth + 1, array);
    separator = ",";
  }
  appendLine(text, depth);
  text += array ? ']' : '}';
}

}  // namespace

Json writeSettingsDocument(const PagerSettings& settings, const EncodeStamp& stamp, const CodePage& codePage,
                           TextForm form) {
  Json document = {{"format", kDocumentFormat}, {"stamp", stampValue(stamp)}};
  document.update(DocumentWriter(codePage, form, settings.function.language).value(settings));
  return document;
}

std::string settingsDocumentText(const PagerSettings& settings, const EncodeStamp& stamp,
                                 const CodePage& codePage, TextForm form) {
  std::string text;
  appendValue(text, writeSettingsDocument(settings, stamp, codePage, form), 0, false);
  text += '\n';
  return text;
}

}  // namespace pager
