#pragma once
// The ID field of the key-set pages. Typed printable ASCII other than a hexadecimal digit is
// dropped at once, without a hint; the rest of the rule (four hexadecimal digits in capitals,
// however the text arrives: typed, committed by an input method, pasted or dropped) is the
// validator the page gives the field for its setting. Text the page sets is never cut.

#include <QLineEdit>

namespace pager {

class HexIdField : public QLineEdit {
 public:
  explicit HexIdField(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pager
