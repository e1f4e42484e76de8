#pragma once
// The programming log dialog's export: the CSV that pagerctl log --format csv prints, written
// into its file a buffer at a time as the records come, so that an export of a million records
// holds one buffer, never the whole text.

#include <cstddef>
#include <string>

#include "files/AtomicWrite.h"
#include "log/ProgrammingLog.h"

namespace pager {

class LogCsvExport {
 public:
  // The header is the first line of `save`, which must outlive the export.
  explicit LogCsvExport(FileSave& save);

  // One record's line after those before it; false once the file has failed.
  bool add(const LogRecord& record);
  // The file replaced by the header and every line added, or why not.
  FileResult finish();
  std::size_t records() const { return records_; }

 private:
  bool flush();

  FileSave& save_;
  std::string buffer_;
  std::size_t records_ = 0;
};

}  // namespace pager
