#include "log/LogCsv.h"

namespace pager {

namespace {

// A field is quoted only if it holds a comma, quote or line break; inner quotes are doubled, so a
// "b" becomes "a ""b""".
std::string csvField(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

std::string logCsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i > 0 ? "," : "") + csvField(cells[i]);
  return line + "\r\n";
}

const std::vector<std::string>& logCsvHeader() {
  static const std::vector<std::string> header{"time",     "host",     "user",     "port",     "kind",
                                               "outcome",  "address1", "address2", "address3", "address4",
                                               "address5", "address6", "address7", "address8", "serial",
                                               "sha256",   "source",   "backup"};
  return header;
}

// Cells are matched to the header by position alone: six fields, eight addresses, then four more
// make its 18 columns. A change here needs the same change in logCsvHeader.
std::vector<std::string> logCsvFields(const LogRecord& record) {
  std::vector<std::string> row{
      record.time, record.host, record.user, record.port, std::string(kindName(record.kind)), record.outcome};
  for (const std::uint32_t address : record.address) row.push_back(std::to_string(address));
  row.insert(row.end(), {record.serialNumber, record.imageSha256, record.source, record.backup});
  return row;
}

std::string logCsv(const std::vector<LogRecord>& records) {
  std::string csv = logCsvLine(logCsvHeader());
  for (const LogRecord& record : records) csv += logCsvLine(logCsvFields(record));
  return csv;
}

}  // namespace pager
