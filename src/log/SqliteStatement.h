#pragma once
// The few pieces of SQLite's C interface the SQLite log is written with: a prepared statement
// that finalizes itself, a statement run whole, and a transaction that commits or leaves nothing.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pager::sqlite {

inline std::string lastError(sqlite3* database) { return sqlite3_errmsg(database); }

// Runs `sql` (statements separated by ';'): false, with `problem` set, when one fails.
inline bool execute(sqlite3* database, const char* sql, std::string& problem) {
  char* message = nullptr;
  if (sqlite3_exec(database, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  problem = message != nullptr ? message : lastError(database);
  sqlite3_free(message);
  return false;
}

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* database, const std::string& sql) {
    sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_; }
  void bind(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, std::int64_t number) { sqlite3_bind_int64(statement_, index, number); }
  // SQLITE_ROW while there is a row, SQLITE_DONE after the last, else the error.
  int step() { return sqlite3_step(statement_); }
  // Ready to be bound and stepped again, as prepared: a statement run for many values is prepared once.
  void reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::string text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes),
                                          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }
  std::int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
  bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Runs `work` (which returns why it failed, empty when it did not) in one transaction begun by
// `begin` ("BEGIN IMMEDIATE" to write, "BEGIN" to read): empty when it is committed, else why not,
// and nothing of it stays.
template <class Work>
std::string inTransaction(sqlite3* database, const char* begin, Work work) {
  std::string problem;
  if (!execute(database, begin, problem)) return problem;
  problem = work();
  if (problem.empty() && execute(database, "COMMIT", problem)) return {};
  std::string ignored;
  execute(database, "ROLLBACK", ignored);
  return problem;
}

}  // namespace pager::sqlite
