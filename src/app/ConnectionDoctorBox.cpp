/*
 * Shows a connection examination that runs on its own thread while the dialog stays usable. The
 * constructor builds the widgets with a waiting text and starts the thread, which queues the
 * finished report back to the dialog, where showReport fills in both texts. The thread uses the
 * caller's device library and this dialog, so both must outlive it; the destructor joins it for
 * that reason.
 */
#include "app/ConnectionDoctorBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/Captions.h"
#include "app/DoctorSystem.h"
#include "link/ProgrammerLink.h"
#include "link/doctor/ConnectionDoctor.h"
#include "link/doctor/DoctorReportText.h"
#include "link/usb/UsbIdList.h"

namespace pager {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 640;

}  // namespace

ConnectionDoctorBox::ConnectionDoctorBox(DeviceLibrary& library, bool chinese, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(windowText("doctorTitle", chinese));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(windowText("doctorHeading", chinese), this);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  findings_ = new QPlainTextEdit(this);
  findings_->setObjectName(QStringLiteral("findings"));
  findings_->setReadOnly(true);
  findings_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  findings_->setLineWrapMode(QPlainTextEdit::NoWrap);
  findings_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  findings_->setPlainText(windowText("doctorExamining", chinese));
  layout->addWidget(findings_, 1);

  lastLine_ = new QLabel(this);
  lastLine_->setObjectName(QStringLiteral("lastLine"));
  lastLine_->setWordWrap(true);
  lastLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = lastLine_->font();
  bold.setBold(true);
  lastLine_->setFont(bold);
  layout->addWidget(lastLine_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton(windowText("doctorCopy", chinese), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("copy"));
  QPushButton* close = buttons->addButton(windowText("close", chinese), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  close->setDefault(true);
  layout->addWidget(buttons);
  connect(copy, &QPushButton::clicked, this, &ConnectionDoctorBox::copy);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(kWidth, kHeight);

  // Started last, when the widgets showReport writes to exist. system is kept in the closure
  // because subject takes its view from it.
  examination_ = std::thread([this, &library, system = doctorSystem()] {
    const DoctorSubject subject{*system.view, system.user, usbIdsFromEnvironment(),
                                std::string(kProgrammerSerial)};
    // The capture runs examineConnection here on the worker thread; only showReport is queued, so
    // the report reaches the widgets in the dialog's own thread.
    QMetaObject::invokeMethod(
        this, [this, report = examineConnection(subject, library)] { showReport(report); },
        Qt::QueuedConnection);
  });
}

// Without the join, destroying a running std::thread would end the program. Qt drops a report
// still queued for the destroyed dialog.
ConnectionDoctorBox::~ConnectionDoctorBox() {
  // The examination uses the window's device library; it ends before the window may close it.
  if (examination_.joinable()) examination_.join();
}

// The report is posted before the thread ends, so after the join it is already queued, and
// sendPostedEvents delivers it at once. A second call finds nothing to join.
void ConnectionDoctorBox::waitForFindings() {
  if (examination_.joinable()) examination_.join();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QString ConnectionDoctorBox::findings() const { return findings_->toPlainText(); }

QString ConnectionDoctorBox::lastLine() const { return lastLine_->text(); }

void ConnectionDoctorBox::showReport(const DoctorReport& report) {
  findings_->setPlainText(QString::fromStdString(doctorFindingsText(report)));
  lastLine_->setText(QString::fromStdString(doctorLastLine(report)));
}

// The selection when there is one, else every finding and the last line, as pagerctl doctor
// would print them.
void ConnectionDoctorBox::copy() {
  // Qt separates the lines of a selection with U+2029, which pasted commands could not use as line
  // ends.
  const QString selected = findings_->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
  QApplication::clipboard()->setText(selected.isEmpty() ? findings() + lastLine() + '\n' : selected);
}

}  // namespace pager
