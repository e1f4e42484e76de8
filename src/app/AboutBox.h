#pragma once
// The About box (template 100): icon, program name, OK in the window's language.

#include <QDialog>

namespace pager {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(bool chinese, QWidget* parent = nullptr);
};

}  // namespace pager
