#pragma once
// The ID field of the key-set pages: hexadecimal digits only as they are typed, shown and kept
// in upper case, at most four characters once the field has had the focus. Text the page sets
// is never cut, and a paste is not filtered, only limited.

#include <QLineEdit>

namespace pager {

class CLimitInputEdit : public QLineEdit {
 public:
  explicit CLimitInputEdit(QWidget* parent = nullptr);

  static constexpr int kTextLimit = 4;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace pager
