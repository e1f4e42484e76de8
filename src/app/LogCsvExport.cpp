/*
 * Collects CSV lines in a buffer that starts with the header and passes them to the FileSave in
 * pieces. The last piece goes with the commit, so an export without records still holds the
 * header.
 */
#include "app/LogCsvExport.h"

#include "log/LogCsv.h"

namespace pager {

namespace {

// Bytes of CSV held before they go to the file.
constexpr std::size_t kBufferBytes = 1 << 20;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

LogCsvExport::LogCsvExport(FileSave& save) : save_(save), buffer_(logCsvLine(logCsvHeader())) {}

bool LogCsvExport::add(const LogRecord& record) {
  buffer_ += logCsvLine(logCsvFields(record));
  ++records_;
  // Below 1,048,576 bytes nothing is written and the result is true; false means that a flush
  // failed.
  return buffer_.size() < kBufferBytes || flush();
}

bool LogCsvExport::flush() {
  const bool written = save_.append(bytesOf(buffer_)).ok;
  buffer_.clear();
  return written;
}

FileResult LogCsvExport::finish() {
  const FileResult saved = save_.commit(bytesOf(buffer_));
  buffer_.clear();
  return saved;
}

}  // namespace pager
