#pragma once
// "Programming log…": the log's records newest first, fetched as they are scrolled into view, in a
// table the technician sorts by any column (the rows fetched so far), by a click on its header or
// from the keyboard, kept by the filters pagerctl log has, and exported as the CSV that pagerctl
// log --format csv prints, in the order shown; and the identities reserved for a WRITE that never
// ended, which the technician releases once the pager is checked. The log is only read, so a
// read-only log shows too; a log that cannot be read is said in the dialog.

#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "files/FileResult.h"
#include "log/ProgrammingLog.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace pager {

class LogCsvExport;
class LogRecordModel;
class OpenReservationsBox;

class ProgrammingLogDialog final : public QDialog {
 public:
  // The records of the log at `location` (openProgrammingLog), in the window's language (Chinese
  // when `chinese`); the export's file dialog starts in `folder`.
  ProgrammingLogDialog(const std::string& location, std::filesystem::path folder, bool chinese,
                       QWidget* parent = nullptr);
  ~ProgrammingLogDialog() override;

  // The records the filters keep, as the log holds them now.
  void showRecords();
  // Asks for a file and writes every record the filters keep into it, in the order shown.
  void exportCsv();

  // The labels of the records selected that are WRITEs that passed, to a file or printer asked for.
  void printLabels();
  // The order report of the WRITEs the filters keep, to a file or printer asked for.
  void writeReport();

  // The records fetched so far, newest first.
  const std::vector<LogRecord>& records() const;
  OpenReservationsBox& reservations() const { return *reservations_; }

 private:
  QString text(std::string_view key) const;
  // "1 record" or "N records", in `key`'s words.
  QString countText(std::string_view key, std::uint64_t count) const;
  void addFilters(QBoxLayout& layout);
  QComboBox* addChoice(QBoxLayout& row, const char* name, std::string_view caption,
                       const QStringList& choices);
  QLineEdit* addFilterField(QBoxLayout& row, const char* name, std::string_view caption, const QString& hint);
  void addTable(QBoxLayout& layout);
  void addSorting(QBoxLayout& row);
  // The keyboard's sort controls follow a click on a column's header, and the other way round.
  void showSortChosen(int column, Qt::SortOrder order);
  void sortAsChosen();
  // Columns as wide as their text, but none so wide that it pushes the others out of sight.
  void fitColumns();
  // The filter the fields ask for; nothing, with the problem shown, when one of them is wrong.
  std::optional<LogFilter> filterAsked();
  void showProblem(const QString& problem);
  // Every record of the filter shown, in the order shown; false when the log fails.
  bool exportShown(LogCsvExport& csv);
  void exportFailed(const FileResult& failure);
  QPushButton* addButton(QDialogButtonBox& buttons, const char* name, std::string_view caption);
  std::vector<LogRecord> selectedRecords() const;
  // What the fields keep, for the report's heading: "since 2026-05-01, serial number 12".
  std::string filterDescription() const;
  void showOutcome(bool ok, const QString& text);

  std::unique_ptr<ProgrammingLog> log_;
  std::filesystem::path folder_;
  bool chinese_;
  LogFilter shown_;  // the filter of the rows shown
  QLineEdit* since_ = nullptr;
  QLineEdit* until_ = nullptr;
  QLineEdit* serialNumber_ = nullptr;
  QLineEdit* address_ = nullptr;
  QComboBox* outcome_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* sortColumn_ = nullptr;
  QCheckBox* descending_ = nullptr;
  LogRecordModel* model_ = nullptr;
  QSortFilterProxyModel* sorted_ = nullptr;
  QTableView* table_ = nullptr;
  OpenReservationsBox* reservations_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* labels_ = nullptr;
  QPushButton* report_ = nullptr;
};

}  // namespace pager
