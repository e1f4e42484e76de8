#include "line/RunPreview.h"

#include <algorithm>

#include "image/ConfigImage.h"
#include "image/ImageCodec.h"
#include "image/LocalTime.h"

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

// The settings as the pager would hold them once written: encoded, then read back.
PagerSettings asWritten(PagerSettings settings) {
  ConfigImage image;
  const SystemLocalTime now;
  encodeImage(settings, image, now);
  PagerSettings written;
  decodeSettings(image, written);
  return written;
}

PagerPreview previewOf(PagerTurn turn, const PagerSettings& image, const CodePage& codePage) {
  const PagerSettings written = asWritten(turn.settings);
  // The image pads the logo with spaces, which are no part of its text.
  std::string logo = written.function.logoText;
  logo.erase(logo.find_last_not_of(kLogoTextPad) + 1);
  PagerPreview preview{std::move(turn), {{"logoText", decoded(logo, codePage)}}};
  for (std::size_t i = 0; i < written.messageHeads.headText.size(); ++i) {
    const std::string bytes = headBytes(written.messageHeads.headText[i]);
    if (bytes == headBytes(image.messageHeads.headText[i])) continue;
    preview.texts.emplace_back("messageHeads.headText[" + std::to_string(i) + "]", decoded(bytes, codePage));
  }
  return preview;
}

// The next `count` identities `pool` would hand out: the lowest ones no pager holds.
RunPreview poolPreview(ProgrammingLog& log, const PagerSource& source, std::size_t count,
                       const PagerSettings& image, const CodePage& codePage) {
  RunPreview preview;
  const PoolReport pool = log.showPool(source.poolName());
  if (!pool.ok) return {false, pool.message, {}};
  for (std::uint64_t index = 0; index < pool.size && preview.pagers.size() < count; ++index) {
    const PoolIdentity identity = poolIdentity(pool.ranges, index);
    const HolderList held = log.holdersOf({identity.address1, identity.serialNumber});
    if (!held.ok) return {false, held.message, std::move(preview.pagers)};
    if (!held.holders.empty()) continue;
    PagerTurn turn = source.peek();
    turn.number += static_cast<int>(preview.pagers.size());
    turn.awaitsIdentity = false;
    applyIdentity(turn.settings, {identity.address1, identity.serialNumber});
    preview.pagers.push_back(previewOf(std::move(turn), image, codePage));
  }
  return preview;
}

}  // namespace

RunPreview previewRun(ProgrammingLog* log, const PagerSource& source, std::size_t count,
                      const PagerSettings& image, const CodePage& codePage) {
  if (source.fromPool()) {
    if (log == nullptr) return {false, "no programming log to take identities from", {}};
    return poolPreview(*log, source, count, image, codePage);
  }
  RunPreview preview;
  for (PagerTurn& turn : source.upcoming(count))
    preview.pagers.push_back(previewOf(std::move(turn), image, codePage));
  return preview;
}

}  // namespace pager
