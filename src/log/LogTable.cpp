#include "log/LogTable.h"

#include <string_view>

#include "image/HexText.h"

namespace pager {

namespace {

// Enough of the digest to tell images apart at a glance.
constexpr std::size_t kShortDigest = 12;

// A cell on one line of the table, as JSON writes a string: a file name may hold a newline or
// other control characters, which would break the row or move the terminal's cursor. A
// backslash is doubled, so that a name holding a backslash and an n stays apart from one holding
// a newline.
std::string escapedCell(std::string_view text) {
  std::string cell;
  cell.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      cell += "\\\\";
    } else if (c == '\n') {
      cell += "\\n";
    } else if (c == '\r') {
      cell += "\\r";
    } else if (c == '\t') {
      cell += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      cell += "\\u00";
      appendHex(cell, byte);
    } else {
      cell += c;
    }
  }
  return cell;
}

}  // namespace

std::string logAddresses(const LogRecord& record) {
  std::string addresses = std::to_string(record.address[0]);
  for (std::size_t i = 1; i < record.address.size(); ++i) {
    // A zero marks an unused slot. The printed number is the index plus one, so address[4] appears
    // as "5:".
    if (record.address[i] != 0)
      addresses += " " + std::to_string(i + 1) + ":" + std::to_string(record.address[i]);
  }
  return addresses;
}

std::vector<std::string> logTableFields(const LogRecord& record) {
  return {escapedCell(record.time),
          std::string(kindName(record.kind)),
          escapedCell(record.outcome),
          escapedCell(record.port),
          logAddresses(record),
          escapedCell(record.serialNumber),
          escapedCell(record.imageSha256.substr(0, kShortDigest)),
          escapedCell(record.source),
          escapedCell(record.host),
          escapedCell(record.user),
          escapedCell(record.backup)};
}

}  // namespace pager
