#include "app/LogRecordModel.h"

#include "log/LogTable.h"

namespace pager {

namespace {

constexpr int kAddressesColumn = 4;
constexpr int kDigestColumn = 6;
constexpr int kSourceColumn = 7;
constexpr int kBackupColumn = 10;

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

LogRecordModel::LogRecordModel(ProgrammingLog& log, QStringList headers, std::size_t pageRecords,
                               QObject* parent)
    : QAbstractTableModel(parent), log_(log), headers_(std::move(headers)), pageRecords_(pageRecords) {}

bool LogRecordModel::show(const LogFilter& filter) {
  clear();
  filter_ = filter;
  filter_.newestFirst = true;
  filter_.limit = pageRecords_;
  const std::optional<std::uint64_t> total = log_.countRecords(filter_);
  if (!total) {
    problem_ = log_.openProblem();
    return false;
  }
  total_ = *total;
  exhausted_ = false;
  fetchMore({});
  return problem_.empty();
}

void LogRecordModel::clear() {
  beginResetModel();
  records_.clear();
  records_.shrink_to_fit();
  total_ = 0;
  exhausted_ = true;
  problem_.clear();
  endResetModel();
}

int LogRecordModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int LogRecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant LogRecordModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const LogRecord& record = records_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  if (role == kSortRole && column == kAddressesColumn) return static_cast<qulonglong>(record.address[0]);
  if (role == Qt::ToolTipRole && column == kDigestColumn) return fromUtf8(record.imageSha256);
  const bool shown = role == Qt::DisplayRole || role == kSortRole ||
                     (role == Qt::ToolTipRole && (column == kSourceColumn || column == kBackupColumn));
  if (!shown) return {};
  const std::vector<std::string> cells = logTableFields(record);
  return column < static_cast<int>(cells.size()) ? fromUtf8(cells[static_cast<std::size_t>(column)])
                                                 : QVariant();
}

QVariant LogRecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return headers_[section];
}

bool LogRecordModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !exhausted_;
}

void LogRecordModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // The page after the oldest record fetched: numbered pages stay right while stations add records.
  if (!records_.empty()) filter_.afterId = records_.back().id;
  std::vector<LogRecord> page;
  page.reserve(pageRecords_);
  const LogStatus status = log_.forEachRecord(filter_, [&page](const LogRecord& record) {
    page.push_back(record);
    return true;
  });
  exhausted_ = !status.ok || page.size() < pageRecords_;
  if (!status.ok) problem_ = status.message;
  if (page.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
  records_.insert(records_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
  endInsertRows();
}

}  // namespace pager
