/*
 * Pins down how encodeTransmission turns pages into batches of codewords, and how the transmission
 * then becomes a stream of bits. The helpers encode a list of pages, find a codeword by batch and
 * slot, and build the expected message codewords from messageData and messageCodeword, so the
 * layout is checked apart from the packing of text into fields. The tests go from a single address
 * to a message crossing batches, several pages sharing them, the bit order, and input that is
 * refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "paging/MessageData.h"
#include "paging/PocsagCodeword.h"
#include "paging/PocsagTransmission.h"

namespace pager {
namespace {

using ::testing::Each;

// The check on ok does not stop the test, so after a refusal the caller gets whatever codewords
// the result holds. The size assertions in the callers are what end such a test.
std::vector<std::uint32_t> encoded(const std::vector<PocsagPage>& pages) {
  const TransmissionResult result = encodeTransmission(pages);
  EXPECT_TRUE(result.ok) << result.message;
  return result.transmission.codewords;
}

// The codeword at `slot` (0-15) of batch `batch`.
std::uint32_t at(const std::vector<std::uint32_t>& codewords, std::size_t batch, std::size_t slot) {
  // The 1 steps over the sync codeword that opens each batch. With 17 codewords to a batch, slot 6
  // of batch 1 is index 17 + 1 + 6 = 24. An index past the end throws instead of reading stray
  // memory.
  return codewords.at(batch * kCodewordsPerBatch + 1 + slot);
}

std::vector<std::uint32_t> messageCodewordsOf(const PocsagPage& page) {
  std::vector<std::uint32_t> codewords;
  for (const std::uint32_t field : messageData(page).fields) codewords.push_back(messageCodeword(field));
  return codewords;
}

TEST(PocsagTransmissionTest, TheAddressGoesIntoItsFrameAndEveryOtherCodewordIsIdle) {
  for (std::uint32_t frame = 0; frame < kFramesPerBatch; ++frame) {
    // A page's frame is its address modulo 8. 1000000 is a multiple of 8, so adding the frame
    // number gives an address of just that frame.
    const std::uint32_t address = 1000000 + frame;
    const std::vector<std::uint32_t> codewords = encoded({{address, 1, PageKind::toneOnly, ""}});
    ASSERT_EQ(codewords.size(), static_cast<std::size_t>(kCodewordsPerBatch)) << frame;
    EXPECT_EQ(codewords[0], kFrameSyncCodeword);
    // A frame is two codewords wide, so frame 5 begins at slot 10. A tone-only page has no message
    // codewords, which leaves the second slot of its frame idle too.
    for (std::size_t slot = 0; slot < 2 * kFramesPerBatch; ++slot)
      EXPECT_EQ(at(codewords, 0, slot), slot == 2 * frame ? addressCodeword(address, 1) : kIdleCodeword)
          << "frame " << frame << ", codeword " << slot;
  }
}

// A message runs on past its batch's end, skipping the next batch's sync codeword, and is
// followed by an idle codeword even where it fills its last batch.
TEST(PocsagTransmissionTest, AMessageRunsAcrossBatchesAndAnIdleCodewordEndsIt) {
  // 19 characters of 7 bits are 133 bits, and at 20 bits a field they need 7 fields. 1234567
  // modulo 8 is 7, so the address takes slot 14 and only one field fits behind it.
  const PocsagPage page{1234567, 3, PageKind::alphanumeric, std::string(19, 'x')};  // frame 7, 7 fields
  const std::vector<std::uint32_t> message = messageCodewordsOf(page);
  ASSERT_EQ(message.size(), 7u);
  const std::vector<std::uint32_t> codewords = encoded({page});
  ASSERT_EQ(codewords.size(), 2u * kCodewordsPerBatch);
  EXPECT_EQ(at(codewords, 0, 14), addressCodeword(1234567, 3));
  EXPECT_EQ(at(codewords, 0, 15), message[0]);
  EXPECT_EQ(codewords[kCodewordsPerBatch], kFrameSyncCodeword);
  // The remaining six fields take slots 0 to 5 of the second batch, straight after its sync
  // codeword, which leaves slot 6 as the first idle one.
  for (std::size_t field = 1; field < message.size(); ++field)
    EXPECT_EQ(at(codewords, 1, field - 1), message[field]);
  EXPECT_EQ(at(codewords, 1, 6), kIdleCodeword);

  // 75 digits of 4 bits are 300 bits, exactly 15 fields. With the address in slot 0 they fill the
  // batch to slot 15, so the closing idle codeword needs a second batch that carries nothing else.
  const PocsagPage filling{1234560, 0, PageKind::numeric, std::string(75, '5')};  // frame 0, 15 fields
  const std::vector<std::uint32_t> full = encoded({filling});
  ASSERT_EQ(full.size(), 2u * kCodewordsPerBatch);
  EXPECT_THAT(std::vector(full.begin() + kCodewordsPerBatch + 1, full.end()), Each(kIdleCodeword));
}

// Pages follow in their order: one whose frame is still ahead stays in the batch, one whose frame
// has passed goes into the next.
TEST(PocsagTransmissionTest, SeveralPagesShareBatchesWhereTheirFramesAreAhead) {
  // The address and its two fields take slots 0 to 2, so slot 3 is idle until the second page's
  // frame 5 at slot 10. Frame 1 would be slot 2, already used, so the third page waits for that
  // slot in batch 1.
  const PocsagPage first{16, 0, PageKind::numeric, "1234567890"};  // frame 0, 2 fields
  const PocsagPage second{13, 2, PageKind::toneOnly, ""};          // frame 5
  const PocsagPage third{9, 1, PageKind::toneOnly, ""};            // frame 1: passed
  const std::vector<std::uint32_t> codewords = encoded({first, second, third});
  ASSERT_EQ(codewords.size(), 2u * kCodewordsPerBatch);
  EXPECT_EQ(at(codewords, 0, 0), addressCodeword(16, 0));
  EXPECT_EQ(at(codewords, 0, 3), kIdleCodeword);
  EXPECT_EQ(at(codewords, 0, 10), addressCodeword(13, 2));
  EXPECT_EQ(at(codewords, 1, 2), addressCodeword(9, 1));
}

TEST(PocsagTransmissionTest, BitsAreThePreambleThenEachCodewordFromItsTopBit) {
  const TransmissionResult result =
      encodeTransmission(std::vector<PocsagPage>{{8, 1, PageKind::toneOnly, ""}});
  ASSERT_TRUE(result.ok);
  const std::vector<std::uint8_t> bits = result.transmission.bits();
  ASSERT_EQ(bits.size(), static_cast<std::size_t>(kPreambleBits + 32 * kCodewordsPerBatch));
  // Asserting here stops at the first wrong bit, so one shifted preamble does not report a failure
  // for each bit.
  for (int bit = 0; bit < kPreambleBits; ++bit) ASSERT_EQ(bits[bit], bit % 2 == 0 ? 1 : 0) << bit;
  std::uint32_t sync = 0;
  for (int bit = 0; bit < 32; ++bit) sync = (sync << 1) | bits[kPreambleBits + bit];
  EXPECT_EQ(sync, kFrameSyncCodeword);
}

TEST(PocsagTransmissionTest, APageThatCannotBeSentRefusesTheWholeTransmissionNamingIt) {
  struct Case {
    std::vector<PocsagPage> pages;
    std::string message;
  };
  // The message names the page, counted from 1, only when there are several. The largest address,
  // 2097151, is 2^21 - 1. Where the second page is at fault the first is valid by itself, yet no
  // codeword of it may come back.
  const Case cases[] = {
      {{}, "no page to send"},
      {{{2097152, 0, PageKind::toneOnly, ""}}, "address 2097152 is past the largest, 2097151"},
      {{{8, 0, PageKind::toneOnly, ""}, {9, 4, PageKind::toneOnly, ""}},
       "page 2: function 4 is not 0 to 3 (A to D)"},
      {{{8, -1, PageKind::toneOnly, ""}}, "function -1 is not 0 to 3 (A to D)"},
      {{{8, 0, PageKind::alphanumeric, "ok"}, {9, 0, PageKind::numeric, "A"}},
       "page 2: the text's character 'A' at position 1 is not in the numeric set (0-9, space, U, -, ], [)"},
  };
  for (const Case& c : cases) {
    const TransmissionResult result = encodeTransmission(c.pages);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(result.transmission.codewords.empty());
  }
}

}  // namespace
}  // namespace pager
