#include "document/Manifest.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

#include "document/ManifestText.h"
#include "image/SettingPath.h"
#include "image/SettingValues.h"
#include "image/SettingsCheck.h"

namespace pager {

namespace {

// The first fault found; it refuses the whole manifest at once.
struct ManifestFault {
  std::string message;
};

[[noreturn]] void fault(std::size_t line, const std::string& what) {
  throw ManifestFault{"line " + std::to_string(line) + ": " + what};
}

// A cell or a column name as a message quotes it: a short one whole, a long one by its start,
// cut between characters.
constexpr std::size_t kQuotedLength = 40;

std::string shortened(std::string_view utf8) {
  if (utf8.size() <= kQuotedLength) return std::string(utf8);
  std::size_t end = kQuotedLength;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return std::string(utf8.substr(0, end)) + "...";
}

std::string quotedCell(std::string_view cell) { return quotedText(shortened(cell)); }

// A column's name as a message writes it: bare when it is a plain name or path.
std::string columnLabel(std::string_view name) {
  const bool plain =
      !name.empty() && name.size() <= kQuotedLength && std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return std::isalnum(byte) != 0 || c == '_' || c == '.' || c == '[' || c == ']';
      });
  return plain ? std::string(name) : quotedCell(name);
}

[[noreturn]] void fault(std::size_t line, std::string_view column, const std::string& what) {
  throw ManifestFault{"line " + std::to_string(line) + ", column " + columnLabel(column) + ": " + what};
}

// A cell's column by the header's name for it, or by its number where the header names none (on
// the header's own line, past its last column).
std::string cellColumn(std::size_t cell, const std::vector<std::string>* header) {
  return header != nullptr && cell < header->size() ? (*header)[cell] : std::to_string(cell + 1);
}

// The records of a CSV text (RFC 4180), one at a time, each with the line it starts on. A cell in
// quotes may hold commas, line ends and quotes written twice; lines end in LF or CRLF; lines of
// nothing but spaces and tabs are no record.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  std::size_t line() const { return line_; }

  // The header's names, for the faults of the records after it to name their columns.
  void nameColumns(const std::vector<std::string>& header) { header_ = &header; }

  // The next record into `cells`; false at the end of the text.
  bool next(std::vector<std::string>& cells, std::size_t& line) {
    skipBlankLines();
    if (atEnd()) return false;
    line = line_;
    cells.clear();
    while (true) {
      cell_ = cells.size();
      cells.push_back(cell());
      if (atEnd()) return true;
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      pos_ += text_[pos_] == '\r' ? 2 : 1;  // a cell stops only at a comma or a whole line end
      ++line_;
      return true;
    }
  }

 private:
  bool atEnd() const { return pos_ == text_.size(); }

  bool lineEndAt(std::size_t pos) const {
    return pos < text_.size() &&
           (text_[pos] == '\n' || (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n'));
  }

  void skipBlankLines() {
    while (!atEnd()) {
      std::size_t end = pos_;
      while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
      if (end == text_.size()) {
        pos_ = end;
        return;
      }
      if (!lineEndAt(end)) return;
      pos_ = end + (text_[end] == '\r' ? 2 : 1);
      ++line_;
    }
  }

  std::string cell() {
    if (!atEnd() && text_[pos_] == '"') return quoted();
    const std::size_t start = pos_;
    while (!atEnd() && text_[pos_] != ',' && !lineEndAt(pos_)) {
      if (text_[pos_] == '\r') fault(line_, column(), "a carriage return that ends no line");
      if (text_[pos_] == '"') fault(line_, column(), "a quote inside a cell that does not start with one");
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string quoted() {
    const std::size_t opened = line_;
    std::string cell;
    ++pos_;
    while (true) {
      const std::size_t quote = text_.find('"', pos_);
      if (quote == std::string_view::npos) fault(opened, column(), "a quote that is never closed");
      const std::string_view piece = text_.substr(pos_, quote - pos_);
      line_ += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
      cell += piece;
      pos_ = quote + 1;
      if (atEnd() || text_[pos_] != '"') break;
      cell += '"';
      ++pos_;
    }
    if (!atEnd() && text_[pos_] != ',' && !lineEndAt(pos_))
      fault(line_, column(), "text after the closing quote of a cell");
    return cell;
  }

  std::string column() const { return cellColumn(cell_, header_); }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t cell_ = 0;  // of the record being read
  const std::vector<std::string>* header_ = nullptr;
};

// The header's names as the start of the text gives them; none when it holds no whole header.
std::vector<std::string> headerOf(std::string_view text) {
  std::vector<std::string> names;
  std::size_t line = 0;
  try {
    CsvReader(text).next(names, line);
  } catch (const ManifestFault&) {
    names.clear();
  }
  return names;
}

// Refuses the text at its end, where `before` stops short of the whole manifest: names the line
// and the column the next byte falls in.
[[noreturn]] void faultAfter(std::string_view before, const std::string& what) {
  std::size_t line = 1;
  std::size_t cell = 0;
  std::size_t records = 0;  // ended before the fault; blank lines are none
  bool quoted = false;
  bool blank = true;
  for (const char c : before) {
    if (c == '\n') ++line;
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ',') ++cell;
    if (!quoted && c == '\n') {
      records += blank ? 0 : 1;
      cell = 0;
      blank = true;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      blank = false;
    }
  }
  const std::vector<std::string> header = records > 0 ? headerOf(before) : std::vector<std::string>{};
  fault(line, cellColumn(cell, records > 0 ? &header : nullptr), what);
}

// Where a setting lies, to tell two names of one setting apart from two settings.
const void* addressOf(const SettingField& field) {
  return std::visit([](auto* value) -> const void* { return value; }, field);
}

// The setting a header's name stands for, as a path of the settings document.
std::optional<std::string> columnPath(std::string_view name, PagerSettings& scratch) {
  constexpr std::string_view kAddress = "address";
  if (name.size() == kAddress.size() + 1 && name.starts_with(kAddress) && name.back() >= '1' &&
      name.back() <= '8') {
    return "address.address[" + std::to_string(name.back() - '1') + "]";
  }
  if (resolveSetting(scratch, name)) return std::string(name);
  // No field name is in both records (the manifest's tests keep it so).
  if (resolveSetting(scratch.function, name)) return "function." + std::string(name);
  if (resolveSetting(scratch.address, name)) return "address." + std::string(name);
  return std::nullopt;
}

struct Column {
  ManifestColumn named;
  SettingLimit limit;
};

std::vector<Column> readHeader(const std::vector<std::string>& names, std::size_t line) {
  PagerSettings scratch;
  std::vector<Column> columns;
  std::vector<const void*> settings;  // where each column's setting lies in `scratch`
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty()) fault(line, std::to_string(i + 1), "the column has no name");
    const std::optional<std::string> path = columnPath(name, scratch);
    if (!path) {
      const bool group = namesSettingGroup(scratch, name) || namesSettingGroup(scratch.function, name) ||
                         namesSettingGroup(scratch.address, name);
      // A spreadsheet set to another locale separates the columns by semicolons.
      const std::string separator =
          name.find(';') != std::string::npos ? "; columns are separated by commas, not semicolons" : "";
      fault(line, name,
            (group ? "names a group of settings, not one"
                   : "names no setting (address1 to address8, a field of function or address, or a path of "
                     "the settings document such as messageHeads.headText[3])") +
                separator);
    }
    const std::optional<SettingTarget> target = resolveSetting(scratch, *path);
    const auto earlier = std::find(settings.begin(), settings.end(), addressOf(target->field));
    if (earlier != settings.end()) {
      const std::string& other = columns[static_cast<std::size_t>(earlier - settings.begin())].named.name;
      fault(line, name, "the same setting as column " + columnLabel(other));
    }
    settings.push_back(addressOf(target->field));
    columns.push_back({.named = {.name = name, .path = *path}, .limit = target->limit});
  }
  return columns;
}

std::int64_t cellNumber(const std::string& cell, NumberSpec range, std::size_t line,
                        std::string_view column) {
  const NumberReading reading = readDecimalNumber(cell, range);
  if (reading.fault == NumberFault::notInteger)
    fault(line, column, "expected an integer, found " + quotedCell(cell));
  if (reading.fault == NumberFault::outOfRange)
    fault(line, column, outOfRangeMessage(shortened(cell), range));
  return reading.number;
}

// A text in its fixed form and within its bytes. A serial number is written out to its ten
// digits, so that the check that no two rows give one serial number sees each number once.
std::string cellText(const std::string& cell, TextSpec limit, const CodePage& codePage, std::size_t line,
                     std::string_view column) {
  if (cell.find('\0') != std::string::npos)
    fault(line, column, "a NUL character (U+0000) inside the text, where the pager would end it");
  TextConversion bytes = settingTextBytes(cell, codePage, limit.form);
  if (!bytes.ok()) fault(line, column, bytes.message);
  if (limit.form == FixedForm::serialNumber && !wholeSerialNumber(bytes.text))
    fault(line, column, "expected ten digits, found " + quotedCell(cell));
  if (!fixedFormText(limit.form, bytes.text))
    fault(line, column, notInFormMessage(limit.form, quotedCell(cell)));
  if (bytes.text.size() > limit.maxBytes) {
    fault(line, column,
          std::to_string(bytes.text.size()) + " bytes, at most " + std::to_string(limit.maxBytes));
  }
  return std::move(bytes.text);
}

// The column, if any, that sets the setting at `path`.
const Column* columnOf(const std::vector<Column>& columns, std::string_view path) {
  PagerSettings scratch;
  const std::optional<SettingTarget> target = resolveSetting(scratch, path);
  if (!target) return nullptr;
  const auto found = std::find_if(columns.begin(), columns.end(), [&](const Column& column) {
    return resolveSetting(scratch, column.named.path)->field == target->field;
  });
  return found == columns.end() ? nullptr : &*found;
}

// Refuses the second row that gives a pager `value`: one identity never goes into two pagers.
template <class T>
void claim(std::unordered_map<T, std::size_t>& given, const T& value, const ManifestRow& row,
           const Column* column, const std::string& what) {
  if (column == nullptr) return;
  const auto [earlier, fresh] = given.emplace(value, row.line);
  if (!fresh)
    fault(row.line, column->named.name, what + " is on line " + std::to_string(earlier->second) + " too");
}

class ManifestReader {
 public:
  ManifestReader(std::string_view csv, const CodePage& codePage, const PagerSettings& imageSettings)
      : csv_(csv), codePage_(codePage), image_(imageSettings) {}

  std::vector<ManifestRow> read() {
    CsvReader reader(csv_);
    std::vector<std::string> cells;
    std::size_t headerLine = 0;
    if (!reader.next(cells, headerLine)) fault(reader.line(), "1", "no header naming the columns");
    const std::vector<std::string> header = cells;
    reader.nameColumns(header);
    columns_ = readHeader(cells, headerLine);
    auto named = std::make_shared<std::vector<ManifestColumn>>();
    for (const Column& column : columns_) named->push_back(column.named);
    shared_ = std::move(named);
    address1_ = columnOf(columns_, "address.address[0]");
    serialNumber_ = columnOf(columns_, "function.serialNumber");

    std::vector<ManifestRow> rows;
    std::size_t line = 0;
    while (reader.next(cells, line)) rows.push_back(row(cells, rows.size() + 1, line));
    if (rows.empty()) fault(headerLine, "1", "no rows after the header");
    return rows;
  }

 private:
  ManifestRow row(const std::vector<std::string>& cells, std::size_t number, std::size_t line) {
    if (cells.size() != columns_.size()) {
      // The first column the row lacks, or its first cell past the header's.
      const std::size_t at = std::min(cells.size(), columns_.size());
      fault(line, at < columns_.size() ? columns_[at].named.name : std::to_string(at + 1),
            std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                ", but the header names " + std::to_string(columns_.size()));
    }
    ManifestRow row{.number = number, .line = line, .edits = {}, .identity = {}, .columns = shared_};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!cells[i].empty()) row.edits.push_back({.column = i, .value = value(cells[i], columns_[i], line)});
    }
    PagerSettings pager = image_;
    applyManifestRow(row, pager);
    check(pager, line);
    row.identity = identityOf(pager);
    claim(addresses_, row.identity.address1, row, address1_,
          "address 1 " + std::to_string(row.identity.address1));
    claim(serialNumbers_, row.identity.serialNumber, row, serialNumber_,
          "serial number " + row.identity.serialNumber);
    return row;
  }

  ManifestValue value(const std::string& cell, const Column& column, std::size_t line) const {
    const std::string& name = column.named.name;
    if (const auto* range = std::get_if<NumberSpec>(&column.limit))
      return cellNumber(cell, *range, line, name);
    return cellText(cell, std::get<TextSpec>(column.limit), codePage_, line, name);
  }

  // The settings check of the window and pagerctl write, its first problem named by the column
  // that gives the setting, or by its path when the row left it as the image has it.
  void check(const PagerSettings& pager, std::size_t line) const {
    const std::vector<SettingProblem> problems = checkSettings(pager, codePage_);
    if (problems.empty()) return;
    const SettingProblem& first = problems.front();
    if (const Column* column = columnOf(columns_, first.path)) fault(line, column->named.name, first.message);
    fault(line, describeProblem(first));
  }

  std::string_view csv_;
  const CodePage& codePage_;
  const PagerSettings& image_;
  std::vector<Column> columns_;
  std::shared_ptr<const std::vector<ManifestColumn>> shared_;
  const Column* address1_ = nullptr;
  const Column* serialNumber_ = nullptr;
  std::unordered_map<std::uint32_t, std::size_t> addresses_;
  std::unordered_map<std::string, std::size_t> serialNumbers_;
};

}  // namespace

ManifestResult readManifest(std::string_view bytes, const CodePage& codePage,
                            const PagerSettings& imageSettings, std::string_view encoding) {
  if (!knownManifestEncoding(encoding))
    return {.ok = false, .message = unknownEncodingMessage(encoding), .rows = {}};
  try {
    const ManifestText text = manifestText(bytes, encoding);
    if (text.fault) faultAfter(text.utf8, *text.fault);
    return {.ok = true, .message = {}, .rows = ManifestReader(text.utf8, codePage, imageSettings).read()};
  } catch (const ManifestFault& f) {
    return {.ok = false, .message = f.message, .rows = {}};
  }
}

void applyManifestRow(const ManifestRow& row, PagerSettings& settings) {
  for (const ManifestEdit& edit : row.edits) {
    const std::optional<SettingTarget> target = resolveSetting(settings, (*row.columns)[edit.column].path);
    if (!target) continue;  // not a row readManifest made
    std::visit(
        [&](auto* field) {
          using Field = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_integral_v<Field>) {
            *field = static_cast<Field>(std::get<std::int64_t>(edit.value));
          } else if constexpr (std::is_same_v<Field, std::string>) {
            *field = std::get<std::string>(edit.value);
          } else {
            const std::string& bytes = std::get<std::string>(edit.value);
            field->fill(0);
            std::copy_n(bytes.begin(), std::min(bytes.size(), field->size()), field->begin());
          }
        },
        target->field);
  }
}

}  // namespace pager
