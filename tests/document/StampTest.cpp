// The encode stamp in the settings document: a time, or its seven bytes when they hold none; and
// the time form that build's --stamp takes too.

#include <gtest/gtest.h>

#include <optional>

#include "DocumentRig.h"
#include "document/Stamp.h"
#include "image/EncodeStamp.h"

namespace pager::testing {
namespace {

struct StampCase {
  const char* name;
  Json stamp;         // as the document gives it
  EncodeStamp bytes;  // what the image holds once the stamp is kept
  Json shown;         // what show prints for it
};

void PrintTo(const StampCase& c, std::ostream* out) { *out << c.name; }

std::vector<StampCase> stampCases() {
  return {
      {"TimeIsWrittenAsItsBytes",
       "2020-01-02T03:04",
       {0xA5, 0x14, 0x01, 0x02, 0x03, 0x04, 0x52},
       "2020-01-02T03:04"},
      {"ErasedBytesAreWrittenAsTheyAre",
       {{"hex", "FFFFFFFFFFFFFF"}},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {{"hex", "FFFFFFFFFFFFFF"}}},
      {"BytesWithAnotherMarkerAreNoTime",
       {{"hex", "001A03070E0552"}},
       {0x00, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x52},
       {{"hex", "001A03070E0552"}}},
      {"BytesOfADayThatIsNotAreNoTime",
       {{"hex", "A51A021E0E0552"}},
       {0xA5, 0x1A, 0x02, 0x1E, 0x0E, 0x05, 0x52},
       {{"hex", "A51A021E0E0552"}}},
      {"TimeGivenAsBytesIsShownAsTime",
       {{"hex", "A51A03070E0552"}},
       {0xA5, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x52},
       "2026-03-07T14:05"},
  };
}

class DocumentStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(DocumentStampTest, KeptStampIsWrittenAndShown) {
  const ConfigImage image =
      built({{"stamp", GetParam().stamp}}, CodePage(), {LocalTime{2030, 1, 1, 0, 0}, true});
  EXPECT_EQ(readEncodeStamp(image), GetParam().bytes);
  EXPECT_EQ(shown(image).at("stamp"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Stamps, DocumentStampTest, ::testing::ValuesIn(stampCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct StampText {
  const char* text;
  std::optional<LocalTime> time;
};

TEST(StampFormTest, TakesOnlyATimeTheStampCanHold) {
  const StampText cases[] = {
      {"2026-03-07T14:05", LocalTime{2026, 3, 7, 14, 5}},
      {"2028-02-29T23:59", LocalTime{2028, 2, 29, 23, 59}},  // a leap day
      {"2000-01-01T00:00", LocalTime{2000, 1, 1, 0, 0}},
      {"2255-12-31T23:59", LocalTime{2255, 12, 31, 23, 59}},
      {"2026-13-01T00:00", std::nullopt},
      {"2026-02-29T12:00", std::nullopt},  // no leap day
      {"1999-12-31T23:59", std::nullopt},  // a year the image cannot hold
      {"2256-01-01T00:00", std::nullopt},
      {"2026-03-07 14:05", std::nullopt},
      {"2026-03-07T24:00", std::nullopt},
      {"2026-03-07T14:05:00", std::nullopt},
      {"2026-3-7T14:05", std::nullopt},
      {"", std::nullopt},
  };
  for (const StampText& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<LocalTime> time = parseStamp(c.text);
    ASSERT_EQ(time.has_value(), c.time.has_value());
    if (!time) continue;
    EXPECT_EQ(stampAt(*time), stampAt(*c.time));
    EXPECT_EQ(formatStamp(*stampTime(stampAt(*time))), c.text);
  }
}

}  // namespace
}  // namespace pager::testing
