#pragma once
// "Programming log…": the log's records in a table the technician sorts by any column (newest
// first to begin with), kept by the filters pagerctl log has, and exported as the CSV that
// pagerctl log --format csv prints. A log that cannot be read is said in the dialog.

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
class QStandardItemModel;
class QTableView;

namespace pager {

class ProgrammingLogDialog final : public QDialog {
 public:
  // The records of the log at `location` (openProgrammingLog), in the window's language (Chinese
  // when `chinese`); the export's file dialog starts in `folder`.
  ProgrammingLogDialog(const std::string& location, std::filesystem::path folder, bool chinese,
                       QWidget* parent = nullptr);
  ~ProgrammingLogDialog() override;

  // The records the filters keep, as the log holds them now.
  void showRecords();
  // Asks for a file and writes the records shown into it.
  void exportCsv();

  // The records shown, oldest first, as the log gave them.
  const std::vector<LogRecord>& records() const { return records_; }

 private:
  QString text(std::string_view key) const;
  QLineEdit* addFilterField(QBoxLayout& row, const char* name, std::string_view caption, const QString& hint);
  // The filter the fields ask for; nothing, with the problem shown, when one of them is wrong.
  std::optional<LogFilter> filterAsked();
  void fillTable();
  void showProblem(const QString& problem);

  std::unique_ptr<ProgrammingLog> log_;
  std::filesystem::path folder_;
  bool chinese_;
  std::vector<LogRecord> records_;
  QLineEdit* since_ = nullptr;
  QLineEdit* until_ = nullptr;
  QLineEdit* serialNumber_ = nullptr;
  QLineEdit* address_ = nullptr;
  QComboBox* outcome_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* export_ = nullptr;
};

}  // namespace pager
