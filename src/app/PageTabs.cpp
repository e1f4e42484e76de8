/*
 * Keeps a tab bar across the top and the pages below it as plain child widgets. The bar's
 * currentChanged signal drives selectionChanged, which hides the page shown before and shows the
 * new one, so a click and a tab selected from code take the same path.
 */
#include "app/PageTabs.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace pager {

namespace {

// Tabs exactly as high as the page origin leaves room for, so a page never covers its tab.
class PageTabBar final : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(PageTabs::kPageOrigin.y());
    return size;
  }
};

}  // namespace

PageTabs::PageTabs(QWidget* parent) : QWidget(parent), tabBar_(new PageTabBar(this)) {
  tabBar_->setDrawBase(false);
  tabBar_->setExpanding(false);
  tabBar_->setElideMode(Qt::ElideNone);
  tabBar_->setUsesScrollButtons(true);
  tabBar_->setFocusPolicy(Qt::ClickFocus);
  tabBar_->setAttribute(Qt::WA_Hover);
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { selectionChanged(index); });
}

void PageTabs::addPage(QWidget* page, const QString& caption) {
  // Stored before addTab, which emits currentChanged for the first tab at once: selectionChanged
  // then looks up index 0 here.
  pages_.emplace_back(page);
  page->setParent(this);
  page->move(kPageOrigin);
  page->hide();
  // The first tab added becomes the selected one, and its selection change shows its page.
  tabBar_->addTab(caption);
}

void PageTabs::selectionChanged(int index) {
  // shownIndex_ is -1 before the first selection, and a QPointer turns null when its page is
  // deleted elsewhere; both are skipped.
  if (shownIndex_ >= 0 && shownIndex_ < pageCount() && pages_[static_cast<std::size_t>(shownIndex_)])
    pages_[static_cast<std::size_t>(shownIndex_)]->hide();
  shownIndex_ = index;
  if (index >= 0 && index < pageCount() && pages_[static_cast<std::size_t>(index)])
    pages_[static_cast<std::size_t>(index)]->show();
}

void PageTabs::resizeEvent(QResizeEvent*) { tabBar_->setGeometry(0, 0, width(), kPageOrigin.y()); }

void PageTabs::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // Begins one pixel above the page origin, at y 19 for an origin of 20, with the height one
  // larger to still reach the bottom edge.
  frame.rect = QRect(0, kPageOrigin.y() - 1, width(), height() - kPageOrigin.y() + 1);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = tabBar_->sizeHint();
  frame.tabBarRect = tabBar_->geometry();
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace pager
