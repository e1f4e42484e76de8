/*
 * Lists the reservations still open in the programming log and ends the one the technician picks.
 * showReservations reads the list through the log handed in, keeps it in reservations_ and fills
 * the table in the same order, so a table row is also an index into that vector. releaseChosen
 * asks whether the pager was written, opens the log a second time for writing, records the answer,
 * reads the list again and then tells the owner. A cancelled question changes nothing.
 */
#include "app/OpenReservationsBox.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include "app/BoxButtons.h"
#include "app/Captions.h"

namespace pager {

namespace {

// The order has to match that of cells in showReservations, which are placed by column number.
constexpr std::string_view kColumns[] = {"logAddress1", "logSerial", "logStation", "logReservedAt",
                                         "logPool"};
// Rows shown before the list scrolls: a handful is the most a line leaves open.
constexpr int kRowsShown = 3;

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The log is held by reference and so has to outlive the box; location is kept as well because a
// release opens the log anew. The list is read once at the end, when the table, the label and the
// button exist.
OpenReservationsBox::OpenReservationsBox(ProgrammingLog& log, std::string location, bool chinese,
                                         std::function<void()> released, QWidget* parent)
    : QGroupBox(parent),
      log_(log),
      location_(std::move(location)),
      chinese_(chinese),
      released_(std::move(released)) {
  setObjectName(QStringLiteral("reservations"));
  setTitle(text("logReservations"));
  auto* layout = new QHBoxLayout(this);
  table_ = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
  table_->setObjectName(QStringLiteral("reservationList"));
  for (int column = 0; column < table_->columnCount(); ++column)
    table_->setHorizontalHeaderItem(column, new QTableWidgetItem(text(kColumns[column])));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab goes on to Release…: the arrows move within the list.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The header, three rows and the frame's upper and lower edges: with a header of 24, rows of 30
  // and a frame of 1 this gives 24 + 90 + 2 = 116. Further rows scroll.
  table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                         kRowsShown * table_->verticalHeader()->defaultSectionSize() +
                         2 * table_->frameWidth());
  layout->addWidget(table_, 1);
  auto* side = new QVBoxLayout;
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("reservationProblem"));
  problem_->setWordWrap(true);
  side->addWidget(problem_);
  release_ = new QPushButton(text("logRelease"), this);
  release_->setObjectName(QStringLiteral("release"));
  // In a dialog a push button is otherwise an auto-default one, and Enter could press it.
  release_->setAutoDefault(false);
  connect(release_, &QPushButton::clicked, this, &OpenReservationsBox::releaseChosen);
  side->addWidget(release_);
  side->addStretch();
  layout->addLayout(side);
  showReservations();
}

QString OpenReservationsBox::text(std::string_view key) const { return windowText(key, chinese_); }

void OpenReservationsBox::showReservations() {
  ReservationList list = log_.openReservations();
  // Just the vector is moved out; ok and message are still read below.
  reservations_ = std::move(list.reservations);
  problem_->setText(list.ok ? QString() : text("logReservationsUnreadable").arg(fromUtf8(list.message)));
  problem_->setVisible(!list.ok);
  table_->setRowCount(static_cast<int>(reservations_.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const OpenReservation& open = reservations_[static_cast<std::size_t>(row)];
    const QString cells[] = {QString::number(open.identity.address1), fromUtf8(open.identity.serialNumber),
                             fromUtf8(open.station), fromUtf8(open.time), fromUtf8(open.pool)};
    for (int column = 0; column < table_->columnCount(); ++column)
      table_->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  table_->resizeColumnsToContents();
  // With a row selected from the start, the release button, enabled on the same condition, has one
  // to work on.
  if (!reservations_.empty()) table_->selectRow(0);
  release_->setEnabled(!reservations_.empty());
  // An unreadable log keeps the box in sight even with no rows, or its problem text would be
  // hidden too.
  setVisible(!list.ok || !reservations_.empty());
}

void OpenReservationsBox::releaseChosen() {
  const int row = table_->currentRow();
  if (row < 0 || row >= static_cast<int>(reservations_.size())) return;
  // A copy, not a reference: the question runs its own event loop, and showReservations replaces
  // the vector.
  const OpenReservation chosen = reservations_[static_cast<std::size_t>(row)];
  const std::optional<bool> written = askWritten(chosen);
  if (!written) return;
  // The dialog reads a log it may not write; a release is the one thing it writes.
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location_, LogAccess::readWrite);
  // A log that does not open is turned into a failed status, so both failures take the same way
  // through showFailure.
  const LogStatus status = log->openProblem().empty() ? log->release(chosen.id, *written, stampedRecord())
                                                      : LogStatus{false, log->openProblem()};
  if (!status.ok) showFailure(fromUtf8(status.message));
  // Read again after a failure too, so the list shows what the log holds now. The owner is told
  // last, after a release that succeeded, and finds reservations() up to date.
  showReservations();
  if (status.ok && released_) released_();
}

std::optional<bool> OpenReservationsBox::askWritten(const OpenReservation& reservation) {
  QMessageBox box(QMessageBox::Question, text("logTitle"),
                  text("logReleaseQuestion")
                      .arg(reservation.identity.address1)
                      .arg(fromUtf8(reservation.identity.serialNumber), fromUtf8(reservation.station),
                           fromUtf8(reservation.time)),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  nameButtons(box, chinese_);
  // Enter and Esc end nothing: the answer needs the pager checked.
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return true;
    case QMessageBox::No:
      return false;
    // Cancel, Esc and closing the box end here, apart from No, which does end the reservation, as
    // not written.
    default:
      return std::nullopt;
  }
}

void OpenReservationsBox::showFailure(const QString& problem) {
  QMessageBox box(QMessageBox::Critical, text("logTitle"), text("logReleaseFailed").arg(problem),
                  QMessageBox::Ok, this);
  nameButtons(box, chinese_);
  box.exec();
}

}  // namespace pager
