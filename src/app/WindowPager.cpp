/*
 * Sends test pages, either from a dialog over given settings or, with the tick set, to the pagers
 * a WRITE has just written. Those pagers arrive through pagerEnded(), which collects them;
 * afterWrite() then empties the collection, gets an output and takes them one by one through
 * pageWritten(). There the page is built, handed to send(), which works on a thread of its own,
 * and recorded if the log is in use. Failures travel back as text and end in a single box.
 */
#include "app/WindowPager.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "app/BoxButtons.h"
#include "app/Captions.h"
#include "app/PageOutputForm.h"
#include "app/TestPageDialog.h"
#include "image/LocalTime.h"
#include "log/ProgrammingLog.h"
#include "log/TransferRecord.h"
#include "paging/TestPages.h"

namespace pager {

namespace {

// The shortest wait in milliseconds before the note may appear, so a page sent in 800 ms does not
// make it flash up.
constexpr int kNoteAfterMs = 1500;

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Both actions call text(), which reads chinese_, so chinese_ has to stay declared ahead of them
// in the class. The window is their parent and deletes them. `localTime` is kept by reference and
// must outlive this object.
WindowPager::WindowPager(QWidget* window, const LogChoice& log, const LocalTimeSource& localTime,
                         bool chinese)
    : window_(window),
      log_(log),
      localTime_(localTime),
      chinese_(chinese),
      dialogAction_(new QAction(text("testPage"), window)),
      afterWriteAction_(new QAction(text("testPageAfterWrite"), window)) {
  dialogAction_->setObjectName(QStringLiteral("testPage"));
  afterWriteAction_->setObjectName(QStringLiteral("testPageAfterWrite"));
  afterWriteAction_->setCheckable(true);
}

void WindowPager::setBusy(bool busy) { dialogAction_->setEnabled(!busy); }

void WindowPager::showDialog(const PagerSettings& settings) {
  if (!dialogAction_->isEnabled()) return;
  const TestPagesResult pages = testPagesOf(settings, std::nullopt, localTime_.now());
  TestPageDialog dialog(*this, settings, pages, chinese_, window_);
  dialog.exec();
}

// The tick is read as each pager ends: setting it later in a round does not bring back the pagers
// already finished.
void WindowPager::pagerEnded(const PagerOutcome& outcome) {
  if (afterWriteAction_->isChecked() && outcome.written()) written_.push_back(outcome);
}

void WindowPager::afterWrite() {
  // Taken out before any dialog runs its event loop, so the next WRITE starts from an empty list
  // and no pager is paged twice.
  const std::vector<PagerOutcome> written = std::exchange(written_, {});
  if (written.empty()) return;
  const std::optional<PageOutputOptions> output = askOutput();
  QStringList failures;
  // One failure does not stop the rest: if the second of three pagers fails, the third is still
  // paged.
  for (const PagerOutcome& outcome : written) {
    const QString failure = output ? pageWritten(outcome, *output) : text("testPageNoOutput");
    if (!failure.isEmpty()) failures << failure;
  }
  if (failures.isEmpty()) return;
  QMessageBox box(QMessageBox::Warning, window_->windowTitle(),
                  text("testPageAfterWriteFailed").arg(failures.join(QLatin1Char('\n'))), QMessageBox::Ok,
                  window_);
  nameButtons(box, chinese_);
  box.exec();
}

std::optional<PageOutputOptions> WindowPager::askOutput() {
  if (output_) return output_;
  QDialog dialog(window_);
  dialog.setWindowTitle(text("testPageTitle"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new PageOutputForm(PageOutputOptions{}, chinese_, &dialog);
  layout->addWidget(form);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(text("buttonOk"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  buttons->addButton(text("buttonCancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK closes the dialog only when the form yields an output; otherwise it stays open. Cancelling
  // leaves output_ empty, so the next call asks again.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    if (const std::optional<PageOutputOptions> chosen = form->chosen()) {
      output_ = chosen;
      dialog.accept();
    }
  });
  dialog.exec();
  return output_;
}

QString WindowPager::pageWritten(const PagerOutcome& outcome, const PageOutputOptions& output) {
  const PagerSettings& settings = outcome.turn.settings;
  const QString pager = text("testPagePager").arg(settings.address.address[0]);
  const TestPagesResult pages = testPagesOf(settings, std::nullopt, localTime_.now());
  if (!pages.ok) return pager + fromUtf8(pages.message);
  const TestPage page = testPageOf(pages);
  const std::string file = output.wav ? testPageFile(*output.wav, settings) : std::string();
  const PageSent sent = send(page, output, file);
  if (!sent.ok) return pager + fromUtf8(sent.message);
  // The page has gone out by now, so a log problem is reported but does not undo or repeat it.
  if (log_.recording) {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(log_.location);
    const std::string warning = log->openProblem().empty()
                                    ? log->record(pageRecord(testPageRecordText(output, page, file),
                                                             outcome.port, settings, outcome.turn.source))
                                    : log->openProblem();
    if (!warning.empty()) return pager + fromUtf8(warning);
  }
  // A page sent but not heard is reported as a failure too, with the receiver's lines.
  return sent.heard ? QString() : pager + sentText(sent);
}

PageSent WindowPager::send(const TestPage& page, const PageOutputOptions& output, const std::string& file) {
  // A terminal's answers, the sound server and a receiver take seconds: the window keeps drawing
  // meanwhile, shows a note once it takes long, and leaves the technician's input until it is over.
  QProgressDialog note(text("testPageSending"), QString(), 0, 0, window_);
  note.setWindowTitle(window_->windowTitle());
  note.setMinimumDuration(kNoteAfterMs);
  QEventLoop loop;
  PageSent sent;
  std::thread sender([&] {
    sent = sendTestPage(output, page, wavFileWriter(file));
    // Queued, because a quit() that came before exec() would be lost and the loop would then never
    // end.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The thread writes `sent` and uses the arguments by reference, so it must be over before the
  // result is read and this function returns.
  sender.join();
  return sent;
}

// Two receiver lines, for example, follow the sent text and the heard or not heard line; without
// any, the sent text stands alone.
QString WindowPager::sentText(const PageSent& sent) const {
  if (!sent.ok) return text("testPageNotSent").arg(fromUtf8(sent.message));
  QString result = text("testPageSent").arg(fromUtf8(sent.message));
  if (sent.receiveLines.empty()) return result;
  result += QLatin1Char('\n') + text(sent.heard ? "testPageHeard" : "testPageNotHeard");
  for (const std::string& line : sent.receiveLines) result += QLatin1Char('\n') + fromUtf8(line);
  return result;
}

QString WindowPager::text(std::string_view key) const { return windowText(key, chinese_); }

}  // namespace pager
