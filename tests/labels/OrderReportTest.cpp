// An order's report read as its reader reads it, by pdftotext: the counts, the pagers to take out
// before every other, and each pager's row, on as many pages as it takes.

#include <gtest/gtest.h>

#include "labels/OrderReport.h"
#include "support/TempFolder.h"
#include "support/ToolOutput.h"

namespace pager {
namespace {

// Fills a programming log with made-up records, has writeOrderReport draw them to a PDF, and
// searches the text that pdftotext reads back. The fixture opens a log in the test's own folder; a
// test adds its records first and calls reportText after, since the report shows what the log
// holds by then. Address, serial number and backup name derive from the record's number, so
// finding one of them identifies the pager.
LogRecord writeRecord(int number, std::string outcome, bool headerBegun) {
  LogRecord record = stampedRecord();
  record.time = "2026-05-01T10:" + std::string(number < 10 ? "0" : "") + std::to_string(number % 60) + ":00Z";
  record.port = "1-" + std::to_string(1 + number % 4);
  record.outcome = std::move(outcome);
  record.headerBegun = headerBegun;
  record.address = {static_cast<std::uint32_t>(1300000 + number)};
  record.serialNumber = std::to_string(2026000000 + number);
  // 63 letters and one digit make the 64 characters of a SHA-256 in hex. Numbers ten apart share a
  // hash, so it cannot tell pagers apart in a long list.
  record.imageSha256 = std::string(63, 'c') + std::to_string(number % 10);
  record.source = "in.sav";
  record.pool = "d";
  record.backup = "backup-" + std::to_string(number) + ".sav";
  return record;
}

class OrderReport : public testing::TempFolder {
 protected:
  void SetUp() override {
    if (!testing::programFound("pdftotext"))
      GTEST_SKIP() << "pdftotext is missing: scripts/install-deps installs poppler-utils";
    TempFolder::SetUp();
    log_ = openProgrammingLog((folder() / "log.sqlite3").string());
    // A fatal failure in SetUp keeps the test's body from running, so no test uses a log that did
    // not open.
    ASSERT_EQ(log_->openProblem(), "");
  }

  // The assertion leaves only this helper: a record that fails to be stored marks the test failed,
  // but the test goes on.
  void add(const LogRecord& record) { ASSERT_EQ(log_->record(record), ""); }

  // The report of `filter`, as pdftotext lays its text out.
  std::string reportText(const LogFilter& filter = {}) {
    const std::filesystem::path pdf = folder() / "report.pdf";
    // The 17 is handed in, not counted from the log, and comes back in the line "Pool d: 17
    // identities remaining".
    const labels::ReportHeading heading{"pool d", log_->name(), "2026-05-01T12:00:00Z", "d", 17};
    EXPECT_EQ(
        labels::writeOrderReport(*log_, filter, heading, {labels::OutputTarget::Kind::pdf, pdf.string()}),
        "");
    // Columns as pdftotext lays them out, each run of spaces one.
    const std::string text =
        testing::commandOutput("pdftotext -layout '" + pdf.string() + "' -").value_or("");
    // Only spaces are collapsed and line breaks stay, so an expected phrase matches whatever the
    // column widths but must lie on one line.
    std::string spaced;
    for (const char character : text)
      if (character != ' ' || spaced.empty() || spaced.back() != ' ') spaced += character;
    return spaced;
  }

  std::unique_ptr<ProgrammingLog> log_;
};

TEST_F(OrderReport, CountsEachOutcomeAndListsThePagersToTakeOutBeforeEveryPager) {
  add(writeRecord(1, "Write OK!!!", false));
  add(writeRecord(2, "Write failed: the programmer did not answer", false));
  // Differs from the record before it in headerBegun, which makes this pager count as spoiled
  // rather than failed.
  add(writeRecord(3, "Write failed: verification of page 5 failed", true));
  add(writeRecord(4, "Write OK!!!", false));
  LogRecord read = writeRecord(5, "Read OK!!!", false);
  // A read counts under "Given back" and gets no row, so five records give "Every pager: 4".
  read.kind = TransferKind::read;
  add(read);
  const std::string text = reportText();
  EXPECT_NE(text.find("Written: 2 Failed: 1 Spoiled: 1 Given back: 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Pool d: 17 identities remaining"), std::string::npos) << text;
  const std::size_t takeOut = text.find("Take out: 2 failed or spoiled pagers");
  const std::size_t every = text.find("Every pager: 4");
  ASSERT_NE(takeOut, std::string::npos) << text;
  ASSERT_NE(every, std::string::npos) << text;
  // The length is an unsigned difference, so it is the section's size only while the take-out list
  // comes before the full one.
  const std::string takeOutSection = text.substr(takeOut, every - takeOut);
  EXPECT_NE(takeOutSection.find("FAILED"), std::string::npos);
  EXPECT_NE(takeOutSection.find("1300002"), std::string::npos);
  EXPECT_NE(takeOutSection.find("SPOILED"), std::string::npos);
  EXPECT_NE(takeOutSection.find("2026000003"), std::string::npos);
  EXPECT_EQ(takeOutSection.find("2026000001"), std::string::npos);
  // Each pager's row: state, identity, outcome, port, time, then its hash and backup.
  const std::string everySection = text.substr(every);
  // The last text belongs to pager 3: a pager to take out is listed again among all of them.
  for (const char* expected :
       {"written", "1300001", "2026000001", "Write OK!!!", "1-2", "2026-05-01T10:01:00Z",
        "SHA-256 ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc1", "backup: backup-1.sav",
        "verification of page 5 failed"})
    EXPECT_NE(everySection.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(everySection.find("Read OK!!!"), std::string::npos);
}

TEST_F(OrderReport, ManyPagersGoOnNumberedPagesEachOnce) {
  // Enough rows to need a fourth page, which the search for "Page 4" relies on.
  for (int number = 1; number <= 120; ++number) add(writeRecord(number, "Write OK!!!", false));
  const std::string text = reportText();
  EXPECT_NE(text.find("Take out: 0 failed or spoiled pagers"), std::string::npos);
  EXPECT_NE(text.find("Page 4"), std::string::npos) << text;
  for (int number = 1; number <= 120; ++number) {
    const std::string serial = std::to_string(2026000000 + number);
    const std::size_t at = text.find(serial);
    EXPECT_NE(at, std::string::npos) << serial;
    // Serial numbers here all have ten digits, so none is found inside another. If the first
    // search found nothing, at + 1 wraps to 0 and this search finds nothing either, leaving one
    // failure.
    EXPECT_EQ(text.find(serial, at + 1), std::string::npos) << serial << " twice";
  }
}

TEST_F(OrderReport, TheFiltersChooseThePagers) {
  add(writeRecord(1, "Write OK!!!", false));
  add(writeRecord(2, "Write OK!!!", false));
  LogFilter filter;
  filter.serialNumber = "2026000002";
  const std::string text = reportText(filter);
  // The space after the 1 keeps counts such as 10 from matching.
  EXPECT_NE(text.find("Written: 1 "), std::string::npos) << text;
  EXPECT_EQ(text.find("2026000001"), std::string::npos);
}

}  // namespace
}  // namespace pager
