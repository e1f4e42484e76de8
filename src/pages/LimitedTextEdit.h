#pragma once
// A multi-line field whose every insertion passes one rule: typed keys and Enter, input-method
// commits, pastes and drops alike. What the rule refuses does not reach the text.

#include <QPlainTextEdit>
#include <functional>

namespace pager {

class LimitedTextEdit : public QPlainTextEdit {
 public:
  // Whether `inserted` may replace the selection; it shows its own hint when it refuses.
  using InsertionRule = std::function<bool(const QString& inserted)>;

  explicit LimitedTextEdit(QWidget* parent = nullptr);

  void setInsertionRule(InsertionRule rule) { rule_ = std::move(rule); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  bool admits(const QString& inserted) const { return inserted.isEmpty() || !rule_ || rule_(inserted); }

  InsertionRule rule_;
};

}  // namespace pager
