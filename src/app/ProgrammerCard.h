#pragma once
// One programmer of the station as the window shows it under the pages: its port, its state, the
// progress of its own WRITE, the identity it will write or wrote, and its last outcome.

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;

namespace pager {

enum class CardState { absent, ready, writing, verified, failed };

class ProgrammerCard final : public QFrame {
 public:
  ProgrammerCard(const QString& port, bool chinese, QWidget* parent);

  const QString& port() const { return port_; }
  CardState state() const { return state_; }
  // An absent programmer's card is greyed out; its last identity and outcome stay.
  void setState(CardState state);
  void setIdentity(const QString& identity);
  // Elided to the card, the whole text as its tooltip.
  void setOutcome(const QString& outcome);
  QString outcome() const { return outcome_; }
  QProgressBar* progress() const { return progress_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showOutcome();

  QString port_;
  bool chinese_;
  CardState state_ = CardState::ready;
  QString outcome_;
  QLabel* stateLabel_;
  QLabel* identity_;
  QLabel* outcomeLabel_;
  QProgressBar* progress_;
};

}  // namespace pager
