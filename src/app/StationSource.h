#pragma once
// Where the window's WRITEs take their pagers' identities from, one choice at a time: the pages'
// own series (with the address step of the line), an identity pool, or the rows of an order
// manifest. It makes the PagerSource of the next WRITE or round over the pages' settings and takes
// each pager's outcome back: a manifest row written moves the next row on past it, a row failed or
// refused stays the next one, to be written again, and the technician may choose any row not
// written as the next; rows passed over so come after the last. No widgets: the window shows it,
// the line writes it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/OrderManifest.h"
#include "line/PagerOutcome.h"
#include "line/PagerSource.h"
#include "line/RunResume.h"

namespace pager {

enum class RowOutcome { none, written, failed, refused };

struct RowState {
  RowOutcome outcome = RowOutcome::none;
  std::string reason;  // failed or refused: why, in the window's words
};

class StationSource {
 public:
  enum class Kind { series, pool, manifest };

  Kind kind() const { return kind_; }
  // Each choice leaves the others.
  void chooseSeries();
  void choosePool(std::string pool);
  // Rows the log shows written from this manifest (`progress`) stay written, and the next row is
  // the one after the last of them.
  void chooseManifest(OrderManifest manifest, const ManifestProgress& progress = {});

  // The pool chosen, "" for none.
  const std::string& pool() const { return pool_; }
  // The manifest chosen; nothing while another source is.
  const OrderManifest* manifest() const { return kind_ == Kind::manifest ? &manifest_ : nullptr; }
  // The manifest's rows, checked again over pages whose settings have changed since.
  void replaceRows(OrderManifest manifest) { manifest_ = std::move(manifest); }
  const RowState& rowState(std::size_t index) const { return rows_.at(index); }
  // The index of the next row to write; the number of rows once every row is written.
  std::size_t nextRow() const { return next_; }
  bool usedUp() const { return kind_ == Kind::manifest && next_ >= rows_.size(); }
  // Rows not written yet, before the next one and after it.
  std::size_t rowsLeft() const;
  // A row not written may be the next one, a row failed or passed over among them.
  bool mayWriteNext(std::size_t index) const;
  void writeNext(std::size_t index);

  // The pagers of the next WRITE or round over the pages' `settings`: a series from them that
  // steps address 1 by `addressStep`, a pool's identities over them, or the manifest's rows not
  // written from the next one on. `imageName` is the image file the settings came from.
  PagerSource pagerSource(const PagerSettings& settings, std::uint32_t addressStep,
                          const std::string& imageName) const;
  // How a pager of that source ended; `reason` says why one was not written, in the window's
  // words. Only a manifest's rows keep it.
  void pagerEnded(const PagerOutcome& outcome, std::string reason);

 private:
  // The next row at `index` or after it that is not written; past the last, the first one not
  // written before `index`.
  std::size_t unwrittenFrom(std::size_t index) const;

  Kind kind_ = Kind::series;
  std::string pool_;
  OrderManifest manifest_;
  std::vector<RowState> rows_;  // by the manifest's rows
  std::size_t next_ = 0;
};

}  // namespace pager
