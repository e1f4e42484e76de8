/*
 * Walks the settings along the field schema and collects a problem for each one that breaks its
 * limit or that the pager would read back differently. The overload of check picked by a field's
 * type does the work: records and arrays recurse, numbers and texts are tested. Read-back is
 * tested by comparing a text with what the read-back functions return for the language in the same
 * settings. The free functions at the end offer that comparison for a single text.
 */
#include "image/SettingsCheck.h"

#include <algorithm>
#include <concepts>

#include "image/FunctionBlock.h"
#include "image/HexText.h"
#include "image/MessageHeadBlock.h"
#include "image/SettingValues.h"

namespace pager {

namespace {

// Where a setting lies, written out as its document path only for a problem: the check runs over
// every setting of every row of an order manifest, and nearly all of them are right.
struct Place {
  // Points to a Place on the stack of an enclosing call, so path() works only while that call is
  // running.
  const Place* outer = nullptr;  // none for the settings themselves
  std::string_view name;         // a field's name; empty for an element of an array
  std::size_t index = 0;

  std::string path() const {
    if (outer == nullptr) return {};
    std::string text = outer->path();
    if (name.empty()) return text + "[" + std::to_string(index) + "]";
    return text.empty() ? std::string(name) : text + "." + std::string(name);
  }
};

// Where two byte strings first differ.
std::size_t firstDifference(std::string_view a, std::string_view b) {
  // When one string is the start of the other, this is the length of the shorter one.
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// The logo as the image holds it: padded to its place.
std::string paddedLogo(std::string_view bytes) {
  std::string written(bytes);
  written.resize(std::max(written.size(), kLogoTextBytes), kLogoTextPad);
  return written;
}

std::string_view headTextBytes(const HeadText& text) {
  // Without a zero the view covers all 128 bytes; it points into text and must not outlive it.
  const auto end = std::find(text.begin(), text.end(), 0);
  return {reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(end - text.begin())};
}

class SettingsChecker {
 public:
  SettingsChecker(const PagerSettings& settings, const CodePage& codePage)
      : settings_(settings), codePage_(codePage) {}

  std::vector<SettingProblem> run() {
    record(settings_, Place{});
    return std::move(problems_);
  }

 private:
  template <SettingsRecord R>
  void record(const R& r, const Place& place) {
    auto field = [&](const char* name, const auto& member, const auto&... limit) {
      check(member, Place{.outer = &place, .name = name, .index = 0}, limit...);
    };
    visitFields(r, field);
  }

  template <SettingsRecord R>
  void check(const R& r, const Place& place) {
    record(r, place);
  }

  // The table itself leaves no trace in the path: its rows are numbered directly under the key
  // set, as in "keySets[2][7]".
  void check(const KeySetTable& table, const Place& place) { check(elementsOf(table), place); }

  template <class T, std::size_t N, class... Limit>
  void check(const std::array<T, N>& elements, const Place& place, const Limit&... limit) {
    for (std::size_t i = 0; i < N; ++i)
      check(elements[i], Place{.outer = &place, .name = {}, .index = i}, limit...);
  }

  template <std::integral T>
  void check(T number, const Place& place, NumberSpec range) {
    // Widened first, so that signed and unsigned fields compare with the range alike and -1 stays
    // negative.
    const auto value = static_cast<std::int64_t>(number);
    if (value >= range.min && value <= range.max) return;
    SettingProblem& problem =
        add(place, ProblemKind::outOfRange, outOfRangeMessage(std::to_string(value), range));
    problem.number = value;
    problem.range = range;
  }

  void check(const std::string& text, const Place& place, TextSpec limit) {
    // As the image holds it: up to the first zero byte.
    const std::string_view bytes(text.c_str());
    if (limit.form != FixedForm::none) {
      if (!fixedFormText(limit.form, bytes)) {
        const std::string found = rendered(bytes);
        SettingProblem& problem = add(place, ProblemKind::notInForm, notInFormMessage(limit.form, found));
        problem.form = limit.form;
        problem.found = found;
      }
      // A text with a fixed form is judged by that alone; maxBytes is not looked at.
      return;
    }
    if (bytes.size() > limit.maxBytes) {
      SettingProblem& problem =
          add(place, ProblemKind::tooLong,
              std::to_string(bytes.size()) + " bytes, at most " + std::to_string(limit.maxBytes));
      problem.bytes = bytes.size();
      problem.limit = limit.maxBytes;
      return;
    }
    // No name reaches this overload, so the logo is known by its address; this works because the
    // walk passes references into settings_, never copies.
    if (&text == &settings_.function.logoText)
      readBack(place, bytes, paddedLogo(bytes), logoTextReadBack(text, language()), true);
  }

  // As a non-template this overload wins over the array one, which would check the bytes one by
  // one. 127 ASCII letters under language 0 pack into a shift byte and 126 letters, so the problem
  // reports 126 of 127 bytes kept.
  void check(const HeadText& text, const Place& place, TextSpec) {
    const std::string_view bytes = headTextBytes(text);
    const HeadTextReadBack read = headTextReadBack(text, language());
    readBack(place, bytes, bytes, std::string(headTextBytes(read.text)), read.slotFilled);
  }

  // A text of `bytes` that the pager should give back as `written` and gives back as `read`;
  // `filled`: its place in the image was full, so that a shorter text is one cut at its end.
  void readBack(const Place& place, std::string_view bytes, std::string_view written, std::string_view read,
                bool filled) {
    if (read == written) return;
    const std::string languageName = "under language " + std::to_string(language());
    // Shorter alone does not mean cut: "AB", 0x03, "C" under language 0 stops packing at the 0x03
    // with the slot nearly empty, so it is reported as changed from byte 2.
    if (filled && written.starts_with(read) && read.size() < bytes.size()) {
      SettingProblem& problem =
          add(place, ProblemKind::cutByPacking,
              std::to_string(bytes.size()) + " bytes, of which the pager keeps only the first " +
                  std::to_string(read.size()) + " " + languageName);
      problem.bytes = bytes.size();
      problem.limit = read.size();
      problem.language = language();
      return;
    }
    const std::size_t at = firstDifference(written, read);
    SettingProblem& problem =
        add(place, ProblemKind::changedByPacking,
            "the pager reads it back otherwise from byte " + std::to_string(at) + " on, " + languageName);
    problem.bytes = at;
    problem.language = language();
  }

  // A text as the settings document writes it.
  std::string rendered(std::string_view bytes) const {
    const TextConversion text = codePage_.toUtf8(bytes);
    if (text.ok()) return quotedText(text.text);
    return "{\"hex\": \"" + toHex(bytes) + "\"}";
  }

  std::uint8_t language() const { return settings_.function.language; }

  // The reference is into problems_: fill in the details before the next add, which may move the
  // elements.
  SettingProblem& add(const Place& place, ProblemKind kind, std::string message) {
    SettingProblem& problem = problems_.emplace_back();
    problem.path = place.path();
    problem.kind = kind;
    problem.message = std::move(message);
    return problem;
  }

  const PagerSettings& settings_;
  const CodePage& codePage_;
  std::vector<SettingProblem> problems_;
};

}  // namespace

std::vector<SettingProblem> checkSettings(const PagerSettings& settings, const CodePage& codePage) {
  return SettingsChecker(settings, codePage).run();
}

std::size_t headTextBytesKept(std::string_view bytes, std::uint8_t language) {
  HeadText text{};
  // At most 128 bytes are copied, so 200 ASCII letters give 126 under language 0 and 128 under
  // language 2.
  std::copy_n(bytes.begin(), std::min(bytes.size(), text.size()), text.begin());
  const std::string_view written = headTextBytes(text);
  const HeadTextReadBack read = headTextReadBack(text, language);
  return firstDifference(bytes.substr(0, written.size()), headTextBytes(read.text));
}

bool logoTextReadsBack(const std::string& logoText, std::uint8_t language) {
  return logoTextReadBack(logoText, language) == paddedLogo(logoText.c_str());
}

bool headTextReadsBack(const HeadText& text, std::uint8_t language) {
  // Both sides end at their first zero, so bytes after it do not count.
  return headTextBytes(headTextReadBack(text, language).text) == headTextBytes(text);
}

std::string describeProblem(const SettingProblem& problem) { return problem.path + ": " + problem.message; }

}  // namespace pager
