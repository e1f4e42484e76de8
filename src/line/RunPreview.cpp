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

// The next `count` identities `pool` would hand out: the lowest ones no pager holds.
RunPreview poolPreview(ProgrammingLog& log, const PagerSource& source, std::size_t count,
                       const PagerSettings& image, const CodePage& codePage, const PreviewVisitor& show) {
  RunPreview preview;
  const PoolReport pool = log.showPool(source.poolName());
  if (!pool.ok) return {false, pool.message, 0};
  for (std::uint64_t index = 0; index < pool.size && preview.pagers < count; ++index) {
    const PoolIdentity identity = poolIdentity(pool.ranges, index);
    const HolderList held = log.holdersOf({identity.address1, identity.serialNumber});
    if (!held.ok) return {false, held.message, preview.pagers};
    if (!held.holders.empty()) continue;
    PagerTurn turn = source.turnAt(preview.pagers, {identity.address1, identity.serialNumber});
    turn.awaitsIdentity = false;
    show(previewOf(std::move(turn), image, codePage));
    ++preview.pagers;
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
