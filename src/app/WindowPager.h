#pragma once
// The window's test pages: "Test page…" pages the settings the pages show, and with "Test page
// after each WRITE" ticked every pager a WRITE or a round has written verified is paged on its
// own settings, new identity included, as pagerctl write --test-page pages it, and the log records
// each page sent. The output is chosen once per run, when first needed, and kept for the run only:
// it belongs to the bench, not to the image. Paging never touches the image nor the pager, and a
// page that fails never changes a WRITE's outcome.

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "app/LogChoice.h"
#include "image/PagerSettings.h"
#include "line/PagerOutcome.h"
#include "paging/TestPageSend.h"

class QAction;
class QWidget;

namespace pager {

class LocalTimeSource;

class WindowPager {
 public:
  WindowPager(QWidget* window, const LogChoice& log, const LocalTimeSource& localTime, bool chinese);

  // "Test page…" and "Test page after each WRITE", for the window menu.
  QAction* dialogAction() const { return dialogAction_; }
  QAction* afterWriteAction() const { return afterWriteAction_; }
  // Greys "Test page…" while a transfer or a round runs.
  void setBusy(bool busy);

  // The "Test page…" dialog over `settings`.
  void showDialog(const PagerSettings& settings);
  // A pager of a WRITE or a round has ended: kept for afterWrite() when it was written verified.
  void pagerEnded(const PagerOutcome& outcome);
  // The WRITE's or the round's own boxes are shown: each pager kept is paged, and a page that
  // fails is one warning box.
  void afterWrite();

  // Sends `page` away from the window's thread, the event loop running meanwhile; the WAV output
  // to `file`.
  PageSent send(const TestPage& page, const PageOutputOptions& output, const std::string& file);
  // What a page sent or not says in the window's language.
  QString sentText(const PageSent& sent) const;
  const std::optional<PageOutputOptions>& output() const { return output_; }
  void setOutput(const PageOutputOptions& output) { output_ = output; }

 private:
  // The output, asked for when none is chosen yet; nothing when the technician cancels.
  std::optional<PageOutputOptions> askOutput();
  // Pages the written pager of `outcome`: "" when sent, else why not.
  QString pageWritten(const PagerOutcome& outcome, const PageOutputOptions& output);
  QString text(std::string_view key) const;

  QWidget* window_;
  LogChoice log_;
  const LocalTimeSource& localTime_;
  bool chinese_;
  QAction* dialogAction_;
  QAction* afterWriteAction_;
  std::optional<PageOutputOptions> output_;
  std::vector<PagerOutcome> written_;  // since the WRITE or the round began
};

}  // namespace pager
