#include "document/DocumentReader.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "document/DocumentJson.h"
#include "document/Stamp.h"
#include "image/FixedFormText.h"
#include "image/HexText.h"
#include "image/SettingValues.h"
#include "image/SettingsFields.h"

namespace pager {

namespace {

using Json = DocumentJson;

// The first fault found; it ends the reading at once.
struct DocumentFault {
  std::string message;
};

std::string memberPath(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string elementPath(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// A value as a message may quote it: a short one whole, a long text by its start, an array or
// an object by its kind (they may be nested deeper than a dump can go).
constexpr std::size_t kQuotedLength = 40;

std::string shortened(std::string_view text) {
  return text.size() <= kQuotedLength ? std::string(text)
                                      : std::string(text.substr(0, kQuotedLength)) + "...";
}

std::string typeName(const Json& value);

std::string quoted(const Json& value) {
  if (value.is_structured()) return typeName(value);
  return shortened(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

[[noreturn]] void fault(const std::string& path, const std::string& what) {
  throw DocumentFault{path.empty() ? what : path + ": " + what};
}

std::string typeName(const Json& value) {
  if (value.is_number_integer()) return "an integer";
  if (value.is_number()) return "a number that is not an integer";
  if (value.is_string()) return "a string";
  if (value.is_boolean()) return "a boolean";
  if (value.is_null()) return "null";
  return std::string(value.is_array() ? "an array" : "an object");
}

void expect(bool matches, const Json& value, const std::string& path, const std::string& expected) {
  if (!matches) fault(path, "expected " + expected + ", found " + typeName(value));
}

// The names a record's field list holds, to refuse every other key.
template <SettingsRecord R>
const std::vector<std::string_view>& fieldNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    auto name = [&](const char* n, auto&, auto...) { list.push_back(n); };
    R record{};
    visitFields(record, name);
    return list;
  }();
  return names;
}

// The bytes of {"hex": "..."}, the form of `what` (a text, the stamp) besides a string.
std::string hexBytes(const Json& value, const std::string& path, const std::string& what) {
  const auto hex = value.is_object() && value.size() == 1 ? value.find("hex") : value.end();
  expect(hex != value.end() && hex->is_string(), value, path, what + " (a string or {\"hex\": \"...\"})");
  std::optional<std::string> bytes = fromHex(hex->get_ref<const std::string&>());
  if (!bytes) fault(memberPath(path, "hex"), "expected pairs of hexadecimal digits");
  return std::move(*bytes);
}

class DocumentReader {
 public:
  explicit DocumentReader(const CodePage& codePage) : codePage_(codePage) {}

  template <SettingsRecord R>
  void read(const Json& value, R& record, const std::string& path) const {
    expect(value.is_object(), value, path, "an object");
    const std::vector<std::string_view>& names = fieldNames<R>();
    for (const auto& [key, member] : value.items()) {
      if (std::find(names.begin(), names.end(), key) == names.end())
        fault(memberPath(path, shortened(key)), "unknown key");
    }
    auto field = [&](const char* name, auto& member, auto... limit) {
      const auto found = value.find(name);
      if (found != value.end()) read(*found, member, memberPath(path, name), limit...);
    };
    visitFields(record, field);
  }

 private:
  template <std::integral T>
  void read(const Json& value, T& number, const std::string& path, NumberSpec limit) const {
    expect(value.is_number_integer(), value, path, "an integer");
    // A number the setting can hold is kept for checkSettings, which names every setting out of
    // its range in one go; only one it cannot hold stops the reading.
    const bool held = value.is_number_unsigned() ? std::in_range<T>(value.get<std::uint64_t>())
                                                 : std::in_range<T>(value.get<std::int64_t>());
    if (!held) fault(path, outOfRangeMessage(quoted(value), limit));
    number = static_cast<T>(value.get<std::int64_t>());
  }

  // How long a text may be is checkSettings's to say, but for a message-head text, which has no
  // room for more than its bytes.
  void read(const Json& value, std::string& text, const std::string& path, TextSpec limit) const {
    text = textBytes(value, path, limit);
  }

  void read(const Json& value, HeadText& text, const std::string& path, TextSpec limit) const {
    const std::string bytes = textBytes(value, path, limit);
    if (bytes.size() > limit.maxBytes) {
      fault(path, std::to_string(bytes.size()) + " bytes, at most " + std::to_string(limit.maxBytes));
    }
    text.fill(0);
    std::copy(bytes.begin(), bytes.end(), text.begin());
  }

  void read(const Json& value, KeySetTable& table, const std::string& path) const {
    read(value, elementsOf(table), path);
  }

  template <class T, std::size_t N, class... Limit>
  void read(const Json& value, std::array<T, N>& elements, const std::string& path, Limit... limit) const {
    expect(value.is_array(), value, path, "an array");
    if (value.size() != N) {
      fault(path, "expected an array of " + std::to_string(N) + ", found " + std::to_string(value.size()) +
                      " elements");
    }
    for (std::size_t i = 0; i < N; ++i) read(value[i], elements[i], elementPath(path, i), limit...);
  }

  // A string is read as settingTextBytes reads it, but for a NUL, which the image would take
  // for the text's end; the hex form gives the bytes as they are, up to the first zero byte as
  // the image holds them (an erased pager's texts are zeros), and a fixed-form text as its form
  // keeps it, as a string is kept. Whether a text may be written is checkSettings's to say.
  std::string textBytes(const Json& value, const std::string& path, TextSpec limit) const {
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      if (text.find('\0') != std::string::npos)
        fault(path, "a NUL character (\\u0000) inside the text, where the pager would end it");
      TextConversion bytes = settingTextBytes(text, codePage_, limit.form);
      if (!bytes.ok()) fault(path, bytes.message);
      return std::move(bytes.text);
    }
    std::string bytes = hexBytes(value, path, "a text");
    bytes.resize(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin()));
    if (std::optional<std::string> kept = fixedFormText(limit.form, bytes)) return std::move(*kept);
    return bytes;
  }

  const CodePage& codePage_;
};

// nlohmann's messages start with an identifier such as "[json.exception.parse_error.101] ", and
// a syntax error quotes the whole token read last ("last read: '...'"), which may be a whole
// unterminated string: the quote is cut as every other quote of a bad value is.
std::string parserMessage(std::string_view message) {
  const std::size_t end = message.find("] ");
  if (end != std::string_view::npos) message.remove_prefix(end + 2);
  constexpr std::string_view kLastRead = "last read: '";
  const std::size_t quote = message.find(kLastRead);
  // The token ends at the quote before what was expected, or at the message's last.
  std::size_t last = message.rfind("'; expected ");
  if (last == std::string_view::npos) last = message.rfind('\'');
  if (quote == std::string_view::npos || last == std::string_view::npos || last < quote + kLastRead.size())
    return std::string(message);
  const std::size_t start = quote + kLastRead.size();
  return std::string(message.substr(0, start)) + shortened(message.substr(start, last - start)) +
         std::string(message.substr(last));
}

// The document, refusing an object that names one key twice: which of the two would count is
// anybody's guess.
Json parseWithoutDuplicates(std::string_view json) {
  struct Object {
    std::set<std::string> keys;
    std::string lastKey;
  };
  std::vector<Object> objects;
  auto callback = [&objects](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        objects.pop_back();
        break;
      case Json::parse_event_t::key: {
        Object& object = objects.back();
        object.lastKey = parsed.get_ref<const std::string&>();
        if (!object.keys.insert(object.lastKey).second) {
          std::string path;
          for (const Object& outer : objects) path = memberPath(path, shortened(outer.lastKey));
          fault(path, "the key is given twice");
        }
        break;
      }
      default:
        break;
    }
    return true;
  };
  return Json::parse(json, callback);
}

void readFormat(const Json& document) {
  const auto format = document.find("format");
  if (format == document.end()) return;
  if (!format->is_string() || format->get_ref<const std::string&>() != kDocumentFormat) {
    fault("format", "expected \"" + std::string(kDocumentFormat) + "\", found " + quoted(*format));
  }
}

// The encode stamp as a time, or as its seven bytes.
std::optional<EncodeStamp> readStamp(const Json& document) {
  const auto found = document.find("stamp");
  if (found == document.end()) return std::nullopt;
  if (found->is_string()) {
    const std::optional<LocalTime> time = parseStamp(found->get_ref<const std::string&>());
    if (!time) fault("stamp", "expected " + std::string(kStampFormHelp) + ", found " + quoted(*found));
    return stampAt(*time);
  }
  const std::string bytes = hexBytes(*found, "stamp", "a stamp");
  EncodeStamp stamp;
  if (bytes.size() != stamp.size()) {
    fault("stamp", std::to_string(bytes.size()) + " bytes, expected " + std::to_string(stamp.size()));
  }
  std::copy(bytes.begin(), bytes.end(), stamp.begin());
  return stamp;
}

}  // namespace

DocumentResult readSettingsDocument(std::string_view json, const CodePage& codePage, PagerSettings& settings,
                                    std::optional<EncodeStamp>& stamp) {
  Json document;
  try {
    document = parseWithoutDuplicates(json);
  } catch (const Json::exception& e) {
    // Syntax, and numbers past what a double holds.
    return {false, "not a JSON document: " + parserMessage(e.what())};
  } catch (const DocumentFault& f) {
    return {false, f.message};
  }
  try {
    expect(document.is_object(), document, "", "a settings document (a JSON object)");
    readFormat(document);
    stamp = readStamp(document);
    document.erase("format");
    document.erase("stamp");
    DocumentReader(codePage).read(document, settings, "");
  } catch (const DocumentFault& f) {
    return {false, f.message};
  }
  return {};
}

}  // namespace pager
