#pragma once
// The main window's tab control: one tab per editing page, and exactly one page visible, the
// selected tab's, at the page origin. Pages are only shown and hidden here, never resized.

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

class QTabBar;

namespace pager {

class PageTabs : public QWidget {
 public:
  static constexpr QPoint kPageOrigin{4, 20};

  explicit PageTabs(QWidget* parent = nullptr);

  void addPage(QWidget* page, const QString& caption);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  QWidget* page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  QTabBar* tabBar() const { return tabBar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void selectionChanged(int index);
  void addStepKeys(const QList<QKeySequence>& keys, int step);
  // Moves `step` pages on, wrapping round at either end.
  void stepPage(int step);

  QTabBar* tabBar_;
  std::vector<QPointer<QWidget>> pages_;
  int shownIndex_ = -1;
};

}  // namespace pager
