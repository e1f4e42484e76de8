#pragma once
// Where the pagers of a run get their identities, one after the other: a series from one counter
// with its address step, the rows of a manifest over the image's settings, or an identity pool,
// which hands each pager its identity only as its reservation is made (ProductionLine).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/Manifest.h"
#include "image/PagerSettings.h"
#include "line/PagerTurn.h"
#include "link/IdentityCounter.h"

namespace pager {

class PagerSource {
 public:
  // A series from `first`, each next pager's identity advanced (advanceIdentity) by `addressStep`;
  // `imageName` is the source its records name.
  static PagerSource series(const PagerSettings& first, std::uint32_t addressStep, std::string imageName);
  // The rows of a manifest from `rows[next]` on, over `image`; `manifestName` is the file their
  // records name ("FILE.csv row N").
  static PagerSource manifest(const PagerSettings& image, std::vector<ManifestRow> rows, std::size_t next,
                              std::string manifestName);
  // Pagers with the settings of `image`, each taking its identity from `pool`.
  static PagerSource pool(const PagerSettings& image, std::string pool, std::string imageName);

  // The next pager's turn, still to be taken.
  PagerTurn peek() const;
  PagerTurn take();
  // The manifest has no row left; a series or a pool always has a next pager (whose identity may
  // overflow, or not be there to take).
  bool exhausted() const { return rows_ && next_ >= rows_->size(); }
  // How many of the next `wanted` pagers can be taken: a manifest's rows may run out first, a
  // series' identities run out at one that no pager takes.
  std::size_t available(std::size_t wanted) const;
  // The turns of those pagers, none taken.
  std::vector<PagerTurn> upcoming(std::size_t wanted) const;
  // The identities of the next `wanted` pagers (as many as are available), none taken: for a
  // manifest straight from its rows, without applying them to the settings.
  std::vector<Identity> upcomingIdentities(std::size_t wanted) const;

  // The turn `ahead` places after the next one, not taken, given its identity from
  // upcomingIdentities: for naming a pager of the run without making every turn before it.
  PagerTurn turnAt(std::size_t ahead, const Identity& identity) const;

  // The pool each pager takes its identity from; "" for none.
  const std::string& poolName() const { return pool_; }
  bool fromPool() const { return !pool_.empty(); }

 private:
  PagerSource(const PagerSettings& first, std::uint32_t addressStep, std::string name);

  // The turn `ahead` places after the next one, whose identity in a series is `identity`.
  PagerTurn turnAhead(std::size_t ahead, const PagerSettings& identity) const;

  std::unique_ptr<IdentityCounter> counter_;  // held apart, so that a source moves
  std::uint32_t addressStep_ = 1;
  std::optional<std::vector<ManifestRow>> rows_;
  std::size_t next_ = 0;  // into rows_
  int number_ = 1;
  std::string pool_;
  std::string name_;  // the image file, or the manifest
};

}  // namespace pager
