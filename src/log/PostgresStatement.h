#pragma once
// The few pieces of libpq the PostgreSQL log is written with: a result that frees itself, a
// statement whose parameters are always bound (texts and bytes in binary form, so that no byte is
// cut or changed on the way), and the values of a row.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "image/CodePage.h"

namespace pager::postgres {

inline constexpr Oid kByteaOid = 17;
inline constexpr Oid kInt8Oid = 20;
inline constexpr Oid kTextOid = 25;
inline constexpr Oid kBoolOid = 16;
inline constexpr Oid kByteaArrayOid = 1001;
inline constexpr Oid kTextArrayOid = 1009;
inline constexpr Oid kInt8ArrayOid = 1016;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The parameters of one statement, always bound, never spliced into its text. Texts and bytes go
// in binary form, so that no byte (a NUL included) is cut or changed on the way.
class Params {
 public:
  Params& bytes(std::string_view value) { return add(std::string(value), kByteaOid, 1); }
  Params& text(std::string_view value) { return add(std::string(value), kTextOid, 1); }
  Params& number(std::int64_t value) { return add(std::to_string(value), kInt8Oid, 0); }
  Params& flag(bool value) { return add(value ? "t" : "f", kBoolOid, 0); }
  // Arrays of one dimension, for a statement that takes many values at once (unnest, = ANY).
  Params& byteArray(const std::vector<std::string>& values) {
    return array(kByteaArrayOid, kByteaOid, values);
  }
  Params& textArray(const std::vector<std::string>& values) { return array(kTextArrayOid, kTextOid, values); }
  Params& numberArray(const std::vector<std::int64_t>& values) {
    std::vector<std::string> elements;
    elements.reserve(values.size());
    for (const std::int64_t value : values)
      elements.push_back(bigEndian(static_cast<std::uint64_t>(value), 8));
    return array(kInt8ArrayOid, kInt8Oid, elements);
  }

  Result execute(PGconn* connection, const std::string& sql) const {
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const std::string& value : values_) {
      values.push_back(value.data());
      lengths.push_back(static_cast<int>(value.size()));
    }
    // Results in binary form too: bytes as they are, numbers in network order.
    return Result(PQexecParams(connection, sql.c_str(), static_cast<int>(values_.size()), types_.data(),
                               values.data(), lengths.data(), formats_.data(), 1),
                  PQclear);
  }

 private:
  static std::string bigEndian(std::uint64_t value, int width) {
    std::string bytes(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
      bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
  }

  // The binary form of an array: its dimensions (none when empty), no nulls, the elements' type,
  // its length and lower bound, then each element's length and bytes.
  Params& array(Oid arrayType, Oid elementType, const std::vector<std::string>& elements) {
    std::string binary = bigEndian(elements.empty() ? 0 : 1, 4) + bigEndian(0, 4) + bigEndian(elementType, 4);
    if (!elements.empty()) binary += bigEndian(elements.size(), 4) + bigEndian(1, 4);
    for (const std::string& element : elements) binary += bigEndian(element.size(), 4) + element;
    return add(std::move(binary), arrayType, 1);
  }

  Params& add(std::string value, Oid type, int format) {
    values_.push_back(std::move(value));
    types_.push_back(type);
    formats_.push_back(format);
    return *this;
  }

  std::vector<std::string> values_;
  std::vector<Oid> types_;
  std::vector<int> formats_;
};

inline Result execute(PGconn* connection, const std::string& sql) {
  return Params().execute(connection, sql);
}

inline bool succeeded(const Result& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// libpq's messages end in a newline and run on over an indented line or two.
inline std::string oneLine(std::string_view message) {
  std::string line;
  for (const char c : message) {
    if (c != '\n' && c != '\t') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

inline std::string problemOf(PGconn* connection, const Result& result) {
  if (const char* primary = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)) return primary;
  return oneLine(PQerrorMessage(connection));
}

inline std::string bytesAt(const Result& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
}

// An integer or a boolean column in binary form: big-endian, of its own width.
inline std::uint64_t numberAt(const Result& result, int row, int column) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result.get(), row, column));
  std::uint64_t number = 0;
  for (int i = 0; i < PQgetlength(result.get(), row, column); ++i) number = number << 8 | bytes[i];
  return number;
}

// What a text column can hold: well-formed UTF-8 without NUL.
inline bool storableText(std::string_view text) {
  return wellFormedUtf8Length(text) == text.size() && text.find('\0') == std::string_view::npos;
}

// Runs `sql` and says why it failed: empty when it did not.
inline std::string run(PGconn* connection, const Params& params, const std::string& sql) {
  const Result done = params.execute(connection, sql);
  return succeeded(done) ? std::string() : problemOf(connection, done);
}

}  // namespace pager::postgres
