#include "paging/PocsagFramer.h"

#include <algorithm>
#include <bit>

#include "paging/PocsagCorrection.h"

namespace pager {
namespace {

constexpr std::size_t kCodewordsInBatch = 16;
constexpr std::ptrdiff_t kBadCodewordsInBatch = 2;
constexpr int kSlipBits = 2;
// Wrong bits a sync codeword may have and still be taken for one: no run of noise matches the
// 32 bits this closely more than once in hours, and a faded real one still starts its batch.
constexpr int kSyncErrors = 2;

bool nearSync(std::uint32_t word) { return std::popcount(word ^ kFrameSyncCodeword) <= kSyncErrors; }

}  // namespace

void PocsagFramer::take(const std::vector<bool>& bits, std::vector<HeardPage>& heard) {
  for (const bool bit : bits) takeBit(bit, heard);
}

void PocsagFramer::takeBit(bool bit, std::vector<HeardPage>& heard) {
  shift_ = (shift_ << 1) | static_cast<std::uint32_t>(bit);
  if (!locked_) {
    if (nearSync(shift_) || nearSync(~shift_)) {
      locked_ = true;
      inverted_ = !nearSync(shift_);
      batch_.clear();
      bitsInShift_ = 0;
    }
    return;
  }
  ++bitsInShift_;
  const std::uint32_t word = inverted_ ? ~shift_ : shift_;
  if (batch_.size() == kCodewordsInBatch) {
    // The next batch's sync codeword, looked for a bit or two off where it should end, for a
    // receiver that has gained or lost a bit on the way.
    if (bitsInShift_ >= 32 - kSlipBits && nearSync(word)) {
      batch_.clear();
      bitsInShift_ = 0;
    } else if (bitsInShift_ >= 32 + kSlipBits) {
      endPage(heard);
      locked_ = false;
    }
    return;
  }
  if (bitsInShift_ < 32) return;
  bitsInShift_ = 0;
  batch_.push_back(word);
  if (batch_.size() == kCodewordsInBatch) takeBatch(heard);
}

void PocsagFramer::takeBatch(std::vector<HeardPage>& heard) {
  std::vector<std::optional<std::uint32_t>> mended;
  for (const std::uint32_t word : batch_) mended.push_back(correctPocsagCodeword(word));
  if (std::count(mended.begin(), mended.end(), std::nullopt) > kBadCodewordsInBatch) {
    page_.reset();
    locked_ = false;
    return;
  }
  for (std::size_t index = 0; index < mended.size(); ++index)
    takeCodeword(mended[index], static_cast<int>(index), heard);
}

void PocsagFramer::takeCodeword(std::optional<std::uint32_t> codeword, int index,
                                std::vector<HeardPage>& heard) {
  if (!codeword) {
    if (page_) page_->intact = false;
    return;
  }
  if (*codeword == kIdleCodeword) {
    endPage(heard);
    return;
  }
  if ((*codeword >> 31) == 0) {
    endPage(heard);
    page_ = HeardPage{};
    page_->address = (((*codeword >> 13) & 0x3FFFFu) << 3) | static_cast<std::uint32_t>(index / 2);
    page_->function = static_cast<int>((*codeword >> 11) & 3u);
    page_->bitRate = bitRate_;
    page_->inverted = inverted_;
    return;
  }
  if (!page_) return;
  for (int bit = 30; bit >= 11; --bit) page_->message.push_back(((*codeword >> bit) & 1u) != 0);
}

void PocsagFramer::endPage(std::vector<HeardPage>& heard) {
  if (page_) heard.push_back(std::move(*page_));
  page_.reset();
}

void PocsagFramer::finish(std::vector<HeardPage>& heard) {
  endPage(heard);
  locked_ = false;
}

}  // namespace pager
