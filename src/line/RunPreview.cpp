#include "line/RunPreview.h"

#include <algorithm>

namespace pager {

namespace {

// The bytes of a head text, up to its first zero.
std::string headBytes(const HeadText& text) {
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
  return {text.begin(), end};
}

// `bytes` in UTF-8; bytes the code page does not decode stay as they are, for quoting to show.
std::string decoded(const std::string& bytes, const CodePage& codePage) {
  TextConversion text = codePage.toUtf8(bytes);
  return text.ok() ? std::move(text.text) : bytes;
}

// The settings hold a pager's texts as the code-page bytes its WRITE puts into the image, checked
// to fit.
PagerPreview previewOf(PagerTurn turn, const PagerSettings& image, const CodePage& codePage) {
  const PagerSettings& written = turn.settings;
  // The image pads the logo with spaces, which are no part of its text.
  std::string logo = written.function.logoText;
  logo.erase(logo.find_last_not_of(kLogoTextPad) + 1);
  std::vector<std::pair<std::string, std::string>> texts{{"logoText", decoded(logo, codePage)}};
  for (std::size_t i = 0; i < written.messageHeads.headText.size(); ++i) {
    if (written.messageHeads.headText[i] == image.messageHeads.headText[i]) continue;
    texts.emplace_back("messageHeads.headText[" + std::to_string(i) + "]",
                       decoded(headBytes(written.messageHeads.headText[i]), codePage));
  }
  return {std::move(turn), std::move(texts)};
}

// Pool identities looked up at once: few lookups of the log, and memory that stays small however
// large the pool.
constexpr std::uint64_t kLookupBatch = 1000;

// The next `count` identities `pool` would hand out: the lowest ones no pager holds, looked up a
// batch at a time as they are shown.
RunPreview poolPreview(ProgrammingLog& log, const PagerSource& source, std::size_t count,
                       const PagerSettings& image, const CodePage& codePage, const PreviewVisitor& show) {
  RunPreview preview;
  const PoolReport pool = log.showPool(source.poolName());
  if (!pool.ok) return {false, pool.message, 0};
  std::vector<Identity> batch;
  for (std::uint64_t first = 0; first < pool.size && preview.pagers < count; first += kLookupBatch) {
    batch.clear();
    for (std::uint64_t index = first; index < std::min(pool.size, first + kLookupBatch); ++index)
      batch.push_back(poolIdentity(pool.ranges, index));
    std::vector<bool> held(batch.size(), false);
    const LogStatus read = log.holdersOfEach(
        batch, [&held](std::size_t index, std::vector<IdentityHolder>) { held[index] = true; });
    if (!read.ok) return {false, read.message, preview.pagers};
    for (std::size_t i = 0; i < batch.size() && preview.pagers < count; ++i) {
      if (held[i]) continue;
      PagerTurn turn = source.turnAt(preview.pagers, batch[i]);
      turn.awaitsIdentity = false;
      show(previewOf(std::move(turn), image, codePage));
      ++preview.pagers;
    }
  }
  return preview;
}

}  // namespace

RunPreview previewRun(ProgrammingLog* log, const PagerSource& source, std::size_t count,
                      const PagerSettings& image, const CodePage& codePage, const PreviewVisitor& show) {
  if (source.fromPool()) {
    if (log == nullptr) return {false, "no programming log to take identities from", 0};
    return poolPreview(*log, source, count, image, codePage, show);
  }
  // One turn at a time from its identity: a manifest's rows are never all made into settings at once.
  const std::vector<Identity> identities = source.upcomingIdentities(count);
  for (std::size_t ahead = 0; ahead < identities.size(); ++ahead)
    show(previewOf(source.turnAt(ahead, identities[ahead]), image, codePage));
  return {true, {}, identities.size()};
}

}  // namespace pager
