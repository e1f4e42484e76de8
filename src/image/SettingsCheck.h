#pragma once
// What may go into a pager or an image file. Every number within its range, every fixed-form
// text in its form, every text within its bytes, and the logo and message-head texts such that
// the pager reads them back as they were written under the pager language. pagerctl (build,
// write) and the window (SAVE, WRITE) run this one check before they write anything.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/CodePage.h"
#include "image/PagerSettings.h"
#include "image/SettingsFields.h"

namespace pager {

enum class ProblemKind {
  outOfRange,        // `number` outside `range`
  tooLong,           // `bytes` in a field of `limit` bytes
  notInForm,         // `found` is not in `form`
  cutByPacking,      // of `bytes`, the pager keeps only the first `limit` under `language`
  changedByPacking,  // the pager reads the text back otherwise from byte `bytes` on, under `language`
};

struct SettingProblem {
  std::string path;  // as in the settings document: "function.frequency", "keySets[2][7].id"
  ProblemKind kind = ProblemKind::outOfRange;
  std::string message;  // what is wrong, in the words pagerctl prints after the path
  std::int64_t number = 0;
  NumberSpec range{0, 0};
  FixedForm form = FixedForm::none;
  std::string found;  // the text as the message quotes it: a JSON string or {"hex": "..."}
  std::size_t bytes = 0;
  std::size_t limit = 0;
  std::uint8_t language = 0;
};

// Every problem of `settings`, in the order of the field schema; none when they may be written.
// `codePage` only renders texts in the messages.
std::vector<SettingProblem> checkSettings(const PagerSettings& settings, const CodePage& codePage = {});

// How many of the first bytes of a message-head text a pager gives back as written under
// `language`; all of them when it keeps the whole text. Bytes past a slot are never kept.
std::size_t headTextBytesKept(std::string_view bytes, std::uint8_t language);

// Whether a pager gives the text back under `language` as it is written, whole: a text it reads
// back otherwise cannot go into a pager and back unchanged (the check refuses it).
bool logoTextReadsBack(const std::string& logoText, std::uint8_t language);
bool headTextReadsBack(const HeadText& text, std::uint8_t language);

// "function.frequency: expected four digits, found \"135\"".
std::string describeProblem(const SettingProblem& problem);

}  // namespace pager
