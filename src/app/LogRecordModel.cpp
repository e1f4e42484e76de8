#include "app/LogRecordModel.h"

#include <QDateTime>

#include "log/LogTable.h"

namespace pager {

namespace {

// Where each column's cell is among logTableFields; the local time and the pool are not there.
constexpr int kNotInTable = -1;
constexpr int kTableField[LogRecordModel::kColumnCount] = {kNotInTable, 0, 1, 2, 3, 4, 5,
                                                           kNotInTable, 6, 7, 8, 9, 10};

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "2026-12-18T04:13:36Z" as the clock on the bench's wall said it: "2026-12-18 05:13:36".
QString localTime(const std::string& utc) {
  const QDateTime time = QDateTime::fromString(fromUtf8(utc), Qt::ISODate);
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : fromUtf8(utc);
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
  return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(headers_.size(), kColumnCount));
}

QVariant LogRecordModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) return {};
  const LogRecord& record = records_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  if (role == kSortRole) {
    if (column == kAddresses) return static_cast<qulonglong>(record.address[0]);
    // Records of one second in the order the log numbered them, as the log itself orders them.
    if (column == kLocalTime || column == kUtcTime)
      return fromUtf8(record.time) + QStringLiteral(" %1").arg(record.id, 19, 10, QLatin1Char('0'));
    return cell(record, column);
  }
  // A cell too narrow for its text (a long outcome or file name, the digest's first digits) shows
  // the whole of it when pointed at.
  if (role == Qt::ToolTipRole) return column == kSha256 ? fromUtf8(record.imageSha256) : cell(record, column);
  return role == Qt::DisplayRole ? QVariant(cell(record, column)) : QVariant();
}

QVariant LogRecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return headers_[section];
}

bool LogRecordModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !exhausted_;
}

QString LogRecordModel::cell(const LogRecord& record, int column) const {
  if (column == kLocalTime) return localTime(record.time);
  if (column == kPool) return fromUtf8(record.pool);
  if (column == kKind && !readName_.isEmpty())
    return record.kind == TransferKind::read ? readName_ : writeName_;
  return fromUtf8(logTableFields(record)[static_cast<std::size_t>(kTableField[column])]);
}

void LogRecordModel::nameKinds(QString read, QString write) {
  readName_ = std::move(read);
  writeName_ = std::move(write);
}

void LogRecordModel::fetchAll() {
  while (canFetchMore({})) fetchMore({});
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
