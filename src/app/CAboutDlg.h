#pragma once
// The About box (template 100): icon, program name, OK.

#include <QDialog>

namespace pager {

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace pager
