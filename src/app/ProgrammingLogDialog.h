#pragma once
// "Programming log…": the log's records newest first, fetched as they are scrolled into view, in a
// table the technician sorts by any column (the rows fetched so far), kept by the filters pagerctl
// log has, and exported as the CSV that pagerctl log --format csv prints; and the identities
// reserved for a WRITE that never ended, which the technician releases once the pager is checked.
// The log is only read, so a read-only log shows too; a log that cannot be read is said in the
// dialog.

#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "log/ProgrammingLog.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace pager {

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
  // Asks for a file and writes every record the filters keep into it, oldest first.
  void exportCsv();

  // The records fetched so far, newest first.
  const std::vector<LogRecord>& records() const;
  OpenReservationsBox& reservations() const { return *reservations_; }

 private:
  QString text(std::string_view key) const;
  QLineEdit* addFilterField(QBoxLayout& row, const char* name, std::string_view caption, const QString& hint);
  // The filter the fields ask for; nothing, with the problem shown, when one of them is wrong.
  std::optional<LogFilter> filterAsked();
  void showProblem(const QString& problem);
  struct Csv {
    std::string text;
    std::size_t records = 0;
  };
  // Every record `filter` keeps, oldest first; nothing when the log fails.
  std::optional<Csv> csvOf(LogFilter filter);

  std::unique_ptr<ProgrammingLog> log_;
  std::filesystem::path folder_;
  bool chinese_;
  LogFilter shown_;  // the filter of the rows shown
  QLineEdit* since_ = nullptr;
  QLineEdit* until_ = nullptr;
  QLineEdit* serialNumber_ = nullptr;
  QLineEdit* address_ = nullptr;
  QComboBox* outcome_ = nullptr;
  LogRecordModel* model_ = nullptr;
  QSortFilterProxyModel* sorted_ = nullptr;
  QTableView* table_ = nullptr;
  OpenReservationsBox* reservations_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* export_ = nullptr;
};

}  // namespace pager
