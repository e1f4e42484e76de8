#pragma once
// The programming log dialog's identities reserved for a WRITE that no record has ended: a WRITE
// under way on some station, or one whose process was killed. Each shows its identity, the
// station and the time it was reserved; once the technician has checked the pager, "Release…"
// asks whether it was written and ends the reservation so.

#include <QGroupBox>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/ProgrammingLog.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace pager {

class OpenReservationsBox final : public QGroupBox {
 public:
  // The reservations that `log` (opened read-only) holds; a release writes into the log at
  // `location`, then calls `released`.
  OpenReservationsBox(ProgrammingLog& log, std::string location, bool chinese, std::function<void()> released,
                      QWidget* parent = nullptr);

  // As the log holds them now; the box is hidden while there are none.
  void showReservations();
  const std::vector<OpenReservation>& reservations() const { return reservations_; }
  // Asks about the reservation chosen in the list and releases it as answered.
  void releaseChosen();

 private:
  QString text(std::string_view key) const;
  // Whether the pager of `reservation` was written: Yes, No, or nothing for Cancel.
  std::optional<bool> askWritten(const OpenReservation& reservation);
  void showFailure(const QString& problem);

  ProgrammingLog& log_;
  std::string location_;
  bool chinese_;
  std::function<void()> released_;
  std::vector<OpenReservation> reservations_;
  QTableWidget* table_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* release_ = nullptr;
};

}  // namespace pager
