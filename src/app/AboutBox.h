#pragma once
// The About box (template 100): icon, program name, OK.

#include <QDialog>

namespace pager {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace pager
