#pragma once
// Where the window's test pages go, as the technician chooses it once per run: WAV files in a
// folder (one for each pager, named as pagerctl write --test-page names them), played on the
// default audio output, or a paging terminal over TAP; with either of the two that go on air, a
// receiver command may listen for the page. The TAP password comes from a file as pagerctl takes
// it, so it is neither shown nor kept in the clear.

#include <QWidget>

#include "paging/TestPageSend.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace pager {

class PageOutputForm : public QWidget {
 public:
  PageOutputForm(const PageOutputOptions& shown, bool chinese, QWidget* parent = nullptr);

  // The output chosen; nothing, after a box saying what is missing, when the form is incomplete.
  std::optional<PageOutputOptions> chosen();

 private:
  void addRow(int id, const QString& caption, QWidget* field);
  QString text(std::string_view key) const;

  bool chinese_;
  QButtonGroup* kinds_;
  QLineEdit* folder_;
  QLineEdit* port_;
  QComboBox* tapBaud_;
  QLineEdit* passwordFile_;
  QCheckBox* receive_;
  QLineEdit* command_;
};

}  // namespace pager
