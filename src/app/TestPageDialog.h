#pragma once
// "Test page…": the pages the settings shown call for, where they go (the run's output, chosen
// here the first time), and Send, whose outcome the dialog shows in the window's language. The
// image and the pager are not touched.

#include <QDialog>

#include "image/PagerSettings.h"
#include "paging/TestPages.h"

class QLabel;

namespace pager {

class PageOutputForm;
class WindowPager;

class TestPageDialog : public QDialog {
 public:
  TestPageDialog(WindowPager& pager, const PagerSettings& settings, const TestPagesResult& pages,
                 bool chinese, QWidget* parent = nullptr);

 private:
  void send();

  WindowPager& pager_;
  const PagerSettings& settings_;
  const TestPagesResult& pages_;
  PageOutputForm* form_;
  QLabel* result_;
};

}  // namespace pager
