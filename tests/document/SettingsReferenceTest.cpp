// docs/settings-document.md lists every field of the document, each once, with what build
// accepts and the initial value a missing field takes, exactly as the code has them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "image/SettingsFields.h"

namespace pager::testing {
namespace {

struct ReferenceRow {
  std::string accepts;
  std::string initial;

  friend bool operator==(const ReferenceRow&, const ReferenceRow&) = default;
};

using Reference = std::map<std::string, ReferenceRow>;  // "section.field"

std::string accepts(NumberSpec limit) {
  if (limit.min == 0 && limit.max == 1) return "0 or 1";
  return std::to_string(limit.min) + ".." + std::to_string(limit.max);
}

// A text of a fixed form is described by its form alone: it is never longer than its field.
std::string accepts(TextSpec limit) {
  if (limit.form != FixedForm::none) return fixedFormName(limit.form);
  return "text ≤ " + std::to_string(limit.maxBytes) + " bytes";
}

std::string initial(std::integral auto value) { return std::to_string(value); }

// The reference shows the default build's password; the build setting may choose another.
std::string initial(const std::string& text) {
  return "\"" + (text == kDefaultPassword ? "1234" : text) + "\"";
}

std::string initial(const HeadText& text) { return text == HeadText{} ? "\"\"" : "(not empty)"; }

// An array whose elements are all equal is written "N × element".
template <class T, std::size_t N>
std::string initial(const std::array<T, N>& elements) {
  if (std::all_of(elements.begin(), elements.end(), [&](const T& e) { return e == elements[0]; })) {
    return std::to_string(N) + " × " + initial(elements[0]);
  }
  std::string list = "[";
  for (std::size_t i = 0; i < N; ++i) list += (i > 0 ? ", " : "") + initial(elements[i]);
  return list + "]";
}

// HeadText is an array of bytes but a single text.
std::string accepts(const HeadText&, TextSpec limit) { return accepts(limit); }

template <class Limit>
std::string accepts(const auto&, Limit limit) {
  return accepts(limit);
}

template <class T, std::size_t N, class Limit>
std::string accepts(const std::array<T, N>& elements, Limit limit) {
  return std::to_string(N) + " × " + accepts(elements[0], limit);
}

// Collects the rows the field lists give; a key set's rows are listed once.
struct CodeReference {
  Reference rows;
  std::string section;

  template <class T, class Limit>
  void operator()(const char* name, const T& field, Limit limit) {
    rows[section + "." + name] = {accepts(field, limit), initial(field)};
  }

  template <SettingsRecord R>
  void operator()(const char* name, const R& record) {
    section = name;
    visitFields(record, *this);
  }

  void operator()(const char* name, const std::array<KeySetTable, kKeySetCount>& tables) {
    section = name;
    visitFields(tables[0].rows[0], *this);
  }
};

std::string cell(const std::string& text) {
  const std::size_t code = text.find('`');
  return code == std::string::npos ? text : text.substr(code + 1, text.rfind('`') - code - 1);
}

// Rows "| `field` | accepts | meaning | `initial` |" under the headings "## `section`"; any other
// heading ends a section, so that what the document holds besides settings (its format, the
// encode stamp) is never taken for a field.
Reference documentedReference(std::vector<std::string>& duplicates) {
  std::ifstream in(PAGERPROG_SOURCE_DIR "/docs/settings-document.md");
  const std::regex heading(R"(^## (`(\w+)`)?.*$)");
  const std::regex row(R"(^\| `(\w+)` \| ([^|]+) \| [^|]+ \| (.+) \|$)");
  Reference rows;
  std::string section;
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, heading)) section = match[2];
    if (section.empty() || !std::regex_match(line, match, row)) continue;
    const std::string key = section + "." + match[1].str();
    if (rows.contains(key)) duplicates.push_back(key);
    rows[key] = {match[2].str(), cell(match[3].str())};
  }
  return rows;
}

TEST(SettingsReferenceTest, ListsEveryFieldOnceWithWhatItAcceptsAndItsInitialValue) {
  CodeReference code;
  const PagerSettings initialSettings;
  visitFields(initialSettings, code);
  std::vector<std::string> duplicates;
  const Reference documented = documentedReference(duplicates);
  EXPECT_EQ(duplicates, std::vector<std::string>{});
  ASSERT_FALSE(documented.empty());
  for (const auto& [key, row] : code.rows) {
    const auto found = documented.find(key);
    if (found == documented.end()) {
      ADD_FAILURE() << key << " is not in the reference";
      continue;
    }
    EXPECT_EQ(found->second.accepts, row.accepts) << key;
    EXPECT_EQ(found->second.initial, row.initial) << key;
  }
  for (const auto& [key, row] : documented) EXPECT_TRUE(code.rows.contains(key)) << key << " is not a field";
}

}  // namespace
}  // namespace pager::testing
