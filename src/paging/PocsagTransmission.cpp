#include "paging/PocsagTransmission.h"

#include "paging/MessageData.h"
#include "paging/PocsagCodeword.h"

namespace pager {

namespace {

constexpr int kCodewordBits = 32;

// Places codewords one after another, opening a new batch where the last one is full.
class BatchWriter {
 public:
  // Moves to the first codeword of frame `frame` that is not taken yet.
  void moveToFrame(int frame) {
    const std::size_t wanted = static_cast<std::size_t>(frame) * 2;
    if (slot_ > wanted) openBatch();
    slot_ = wanted;
  }
  void put(std::uint32_t codeword) {
    if (slot_ == 2 * kFramesPerBatch) openBatch();
    codewords_[batchStart_ + 1 + slot_++] = codeword;
  }
  // Leaves at least one idle codeword after the last one put, so that a decoder sees the end of
  // the last message.
  std::vector<std::uint32_t> finish() {
    if (slot_ == 2 * kFramesPerBatch) openBatch();
    return std::move(codewords_);
  }

 private:
  void openBatch() {
    batchStart_ = codewords_.size();
    codewords_.push_back(kFrameSyncCodeword);
    codewords_.insert(codewords_.end(), 2 * kFramesPerBatch, kIdleCodeword);
    slot_ = 0;
  }
  std::vector<std::uint32_t> codewords_;
  std::size_t batchStart_ = 0;
  std::size_t slot_ = 2 * kFramesPerBatch;  // none open yet
};

std::string pageProblem(std::span<const PocsagPage> pages, std::size_t index, const std::string& problem) {
  return pages.size() == 1 ? problem : "page " + std::to_string(index + 1) + ": " + problem;
}

std::string fieldProblem(const PocsagPage& page) {
  if (page.address > kMaxPocsagAddress)
    return "address " + std::to_string(page.address) + " is past the largest, " +
           std::to_string(kMaxPocsagAddress);
  if (page.function < 0 || page.function >= kFunctionCount)
    return "function " + std::to_string(page.function) + " is not 0 to 3 (A to D)";
  return "";
}

}  // namespace

std::vector<std::uint8_t> PocsagTransmission::bits() const {
  std::vector<std::uint8_t> bits;
  bits.reserve(kPreambleBits + codewords.size() * kCodewordBits);
  for (int bit = 0; bit < kPreambleBits; ++bit) bits.push_back(bit % 2 == 0 ? 1 : 0);
  for (const std::uint32_t codeword : codewords)
    for (int bit = kCodewordBits - 1; bit >= 0; --bit) bits.push_back((codeword >> bit) & 1u);
  return bits;
}

TransmissionResult encodeTransmission(std::span<const PocsagPage> pages) {
  if (pages.empty()) return {false, "no page to send", {}};
  BatchWriter writer;
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const PocsagPage& page = pages[index];
    if (const std::string problem = fieldProblem(page); !problem.empty())
      return {false, pageProblem(pages, index, problem), {}};
    const MessageDataResult data = messageData(page);
    if (!data.ok) return {false, pageProblem(pages, index, data.message), {}};
    writer.moveToFrame(static_cast<int>(page.address & 7u));
    writer.put(addressCodeword(page.address, page.function));
    for (const std::uint32_t field : data.fields) writer.put(messageCodeword(field));
  }
  return {true, "", {writer.finish()}};
}

}  // namespace pager
