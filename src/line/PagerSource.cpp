#include "line/PagerSource.h"

#include <algorithm>

#include "link/WritePager.h"

namespace pager {

PagerSource::PagerSource(const PagerSettings& first, std::uint32_t addressStep, std::string name)
    : counter_(std::make_unique<IdentityCounter>(first, addressStep)),
      addressStep_(addressStep),
      name_(std::move(name)) {}

PagerSource PagerSource::series(const PagerSettings& first, std::uint32_t addressStep,
                                std::string imageName) {
  return PagerSource(first, addressStep, std::move(imageName));
}

PagerSource PagerSource::manifest(const PagerSettings& image, std::vector<ManifestRow> rows, std::size_t next,
                                  std::string manifestName) {
  PagerSource source(image, 1, std::move(manifestName));
  source.rows_ = std::move(rows);
  source.next_ = next;
  return source;
}

PagerSource PagerSource::pool(const PagerSettings& image, std::string pool, std::string imageName) {
  PagerSettings settings = image;
  // The pool numbers the pagers, not the settings' increments.
  settings.address.inc = 0;
  settings.function.serialNumberInc = 0;
  PagerSource source(settings, 1, std::move(imageName));
  source.pool_ = std::move(pool);
  return source;
}

PagerTurn PagerSource::turnAhead(std::size_t ahead, const PagerSettings& identity) const {
  PagerTurn turn{number_ + static_cast<int>(ahead), std::nullopt, identity, pool_, fromPool(), name_};
  if (!rows_ || next_ + ahead >= rows_->size()) return turn;
  const ManifestRow& row = (*rows_)[next_ + ahead];
  turn.row = row.number;
  turn.source = name_ + " row " + std::to_string(row.number);
  applyManifestRow(row, turn.settings);
  return turn;
}

PagerTurn PagerSource::turnAt(std::size_t ahead, const Identity& identity) const {
  PagerSettings settings = counter_->next();
  applyIdentity(settings, identity);
  return turnAhead(ahead, settings);
}

PagerTurn PagerSource::peek() const { return turnAhead(0, counter_->next()); }

std::vector<PagerTurn> PagerSource::upcoming(std::size_t wanted) const {
  std::vector<PagerTurn> turns;
  PagerSettings identity = counter_->next();
  const std::size_t count = available(wanted);
  for (std::size_t ahead = 0; ahead < count; ++ahead) {
    turns.push_back(turnAhead(ahead, identity));
    // A manifest's rows give the identities over the image's, which never advance.
    if (!rows_) advanceIdentity(identity, addressStep_);
  }
  return turns;
}

std::vector<Identity> PagerSource::upcomingIdentities(std::size_t wanted) const {
  std::vector<Identity> identities;
  const std::size_t count = available(wanted);
  identities.reserve(count);
  if (rows_) {
    for (std::size_t ahead = 0; ahead < count; ++ahead)
      identities.push_back((*rows_)[next_ + ahead].identity);
    return identities;
  }
  PagerSettings identity = counter_->next();
  for (std::size_t ahead = 0; ahead < count; ++ahead) {
    identities.push_back(identityOf(identity));
    advanceIdentity(identity, addressStep_);
  }
  return identities;
}

std::size_t PagerSource::available(std::size_t wanted) const {
  if (rows_) return std::min(wanted, rows_->size() - std::min(next_, rows_->size()));
  if (fromPool()) return wanted;
  PagerSettings ahead = counter_->next();
  std::size_t count = 0;
  for (; count < wanted && !identityOverflow(ahead); ++count) advanceIdentity(ahead, addressStep_);
  return count;
}

PagerTurn PagerSource::take() {
  PagerTurn turn = peek();
  if (rows_) {
    ++next_;
  } else {
    counter_->take();
  }
  ++number_;
  return turn;
}

}  // namespace pager
