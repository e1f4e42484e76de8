#pragma once
// The records of a programming log as a table's rows, newest first, fetched a page at a time as
// they are scrolled into view: a log of a million records opens as fast as one of ten, and holds
// in memory only what has been looked at. The columns are those of pagerctl log's table, with the
// time in local time beside UTC and the pool beside the serial number.

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager {

class LogRecordModel final : public QAbstractTableModel {
 public:
  enum Column {
    kLocalTime,
    kUtcTime,
    kKind,
    kOutcome,
    kPort,
    kAddresses,
    kSerialNumber,
    kPool,
    kSha256,
    kSource,
    kHost,
    kUser,
    kBackup,
    kColumnCount
  };
  // What a column sorts by: its text, the time in UTC for both times, and address 1 as a number
  // for the addresses.
  static constexpr int kSortRole = Qt::UserRole;
  static constexpr std::size_t kPageRecords = 500;

  // The rows of `log`, with `headers` over the columns, `pageRecords` fetched at a time.
  LogRecordModel(ProgrammingLog& log, QStringList headers, std::size_t pageRecords = kPageRecords,
                 QObject* parent = nullptr);

  // The records `filter` keeps from now on, its first page fetched. False, with problem() saying
  // why, when the log cannot be read.
  bool show(const LogFilter& filter);
  // Forgets every row.
  void clear();
  // How many records the filter keeps, fetched or not.
  std::uint64_t total() const { return total_; }
  // The records fetched so far, newest first.
  const std::vector<LogRecord>& records() const { return records_; }
  const std::string& problem() const { return problem_; }
  // Fetches every record the filter keeps that is not fetched yet.
  void fetchAll();
  // The kind column in the window's words for its READ and WRITE, in place of pagerctl's.
  void nameKinds(QString read, QString write);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  QString cell(const LogRecord& record, int column) const;

  ProgrammingLog& log_;
  QStringList headers_;
  std::size_t pageRecords_;
  LogFilter filter_;
  std::vector<LogRecord> records_;
  std::uint64_t total_ = 0;
  bool exhausted_ = true;  // the log has given every record the filter keeps, or failed
  std::string problem_;
  QString readName_;  // empty: pagerctl's
  QString writeName_;
};

}  // namespace pager
