// The log's table, in pagerctl log and the window: each record on one line, whatever its file
// names hold.

#include <gtest/gtest.h>

#include "SampleRecords.h"
#include "log/LogTable.h"

namespace pager {
namespace {

TEST(LogTableTest, ControlCharactersInACellAreEscapedAsJsonEscapesThem) {
  LogRecord record = sample("2026-04-03T00:00:00Z", "0000000001", 1234567);
  record.source = "orders\nmonday.sav";
  record.backup = std::string("back\\up\r\t\x1B[2J\x7F\0", 15) + "小谢.sav";
  const std::vector<std::string> cells = logTableFields(record);
  ASSERT_EQ(cells.size(), 11U);
  EXPECT_EQ(cells[7], "orders\\nmonday.sav");
  EXPECT_EQ(cells[10], "back\\\\up\\r\\t\\u001B[2J\\u007F\\u0000小谢.sav");
  EXPECT_EQ(cells[4], "1234567 8:77");
}

}  // namespace
}  // namespace pager
