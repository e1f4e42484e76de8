/*
 * Remembers which identity source the next WRITE uses and, for a manifest, how its rows have
 * ended. rows_ matches manifest_.rows by index, and next_ is the position in both where writing
 * goes on, equal to the row count once none is left. pagerSource turns this state into the pagers
 * to write, and pagerEnded feeds their outcomes back into it.
 */
#include "app/StationSource.h"

#include <algorithm>

namespace pager {

void StationSource::chooseSeries() {
  kind_ = Kind::series;
  pool_.clear();
  manifest_ = {};
  rows_.clear();
  next_ = 0;
}

void StationSource::choosePool(std::string pool) {
  // Clears the former source first, so no pool name, row state or position of it is carried over.
  chooseSeries();
  kind_ = Kind::pool;
  pool_ = std::move(pool);
}

void StationSource::chooseManifest(OrderManifest manifest, const ManifestProgress& progress) {
  chooseSeries();
  kind_ = Kind::manifest;
  manifest_ = std::move(manifest);
  rows_.assign(manifest_.rows.size(), {});
  // The progress may cover fewer or more rows than the manifest, so both lengths bound the loop.
  for (std::size_t i = 0; i < progress.written.size() && i < rows_.size(); ++i)
    if (progress.written[i]) rows_[i].outcome = RowOutcome::written;
  next_ = unwrittenFrom(progress.next);
}

// Searches to the end, then wraps: with rows 0, 3 and 4 of five written, a start at 3 gives row 1.
// An index past the end goes straight to the wrapped part.
std::size_t StationSource::unwrittenFrom(std::size_t index) const {
  const auto unwritten = [this](std::size_t i) { return rows_[i].outcome != RowOutcome::written; };
  for (std::size_t i = index; i < rows_.size(); ++i)
    if (unwritten(i)) return i;
  // Rows passed over before it come last, in their order.
  for (std::size_t i = 0; i < std::min(index, rows_.size()); ++i)
    if (unwritten(i)) return i;
  return rows_.size();
}

std::size_t StationSource::rowsLeft() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(rows_, [](const RowState& row) { return row.outcome != RowOutcome::written; }));
}

bool StationSource::mayWriteNext(std::size_t index) const {
  return index < rows_.size() && rows_[index].outcome != RowOutcome::written;
}

void StationSource::writeNext(std::size_t index) {
  if (mayWriteNext(index)) next_ = index;
}

PagerSource StationSource::pagerSource(const PagerSettings& settings, std::uint32_t addressStep,
                                       const std::string& imageName) const {
  switch (kind_) {
    case Kind::pool:
      return PagerSource::pool(settings, pool_, imageName);
    case Kind::manifest: {
      std::vector<ManifestRow> rows;
      // Same order as unwrittenFrom: with five unwritten rows and next_ at 2, the pagers are rows
      // 2, 3, 4, 0, 1.
      for (std::size_t i = next_; i < rows_.size(); ++i)
        if (rows_[i].outcome != RowOutcome::written) rows.push_back(manifest_.rows[i]);
      for (std::size_t i = 0; i < std::min(next_, rows_.size()); ++i)
        if (rows_[i].outcome != RowOutcome::written) rows.push_back(manifest_.rows[i]);
      return PagerSource::manifest(manifestBase(settings), std::move(rows), 0, manifest_.file);
    }
    case Kind::series:
      break;
  }
  return PagerSource::series(settings, addressStep, imageName);
}

void StationSource::pagerEnded(const PagerOutcome& outcome, std::string reason) {
  if (kind_ != Kind::manifest || !outcome.turn.row) return;
  // The outcome names its row by the manifest's own number, not by index, so the position has to
  // be looked up.
  const auto row = std::ranges::find(manifest_.rows, *outcome.turn.row, &ManifestRow::number);
  if (row == manifest_.rows.end()) return;
  const auto index = static_cast<std::size_t>(row - manifest_.rows.begin());
  RowState& state = rows_[index];
  if (outcome.written()) {
    state = {RowOutcome::written, {}};
  } else {
    state = {outcome.refusal ? RowOutcome::refused : RowOutcome::failed, std::move(reason)};
  }
  // A row written moves the next one on past it; one not written stays the next.
  next_ = unwrittenFrom(next_);
}

}  // namespace pager
