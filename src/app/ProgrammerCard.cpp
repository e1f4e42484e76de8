/*
 * Builds one programmer's card and keeps its labels in step with the setters. A state is turned
 * into a caption key, shown as text, and greys the card when absent. The outcome is kept whole in
 * outcome_, and the label gets a shortened copy made afresh for each new text or width.
 */
#include "app/ProgrammerCard.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/Captions.h"

namespace pager {

namespace {

const char* stateKey(CardState state) {
  switch (state) {
    case CardState::absent:
      return "stationAbsent";
    case CardState::ready:
      return "stationReady";
    case CardState::writing:
      return "stationWriting";
    case CardState::verified:
      return "stationVerified";
    case CardState::failed:
      return "stationFailed";
  }
  // Reached only by a value outside the five enumerators, which is then captioned as ready.
  return "stationReady";
}

}  // namespace

ProgrammerCard::ProgrammerCard(const QString& port, bool chinese, QWidget* parent)
    : QFrame(parent),
      port_(port),
      chinese_(chinese),
      stateLabel_(new QLabel(this)),
      identity_(new QLabel(this)),
      outcomeLabel_(new QLabel(this)),
      progress_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("card ") + port);
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  auto* title = new QLabel(windowText("stationPort", chinese).arg(port), this);
  title->setObjectName(QStringLiteral("title"));
  stateLabel_->setObjectName(QStringLiteral("state"));
  identity_->setObjectName(QStringLiteral("identity"));
  outcomeLabel_->setObjectName(QStringLiteral("outcome"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(10);
  progress_->setValue(0);
  // Two lines are reserved even while there is no identity, so one of up to two lines does not
  // push the layout about.
  identity_->setMinimumHeight(2 * fontMetrics().height());
  for (QWidget* part :
       std::initializer_list<QWidget*>{title, stateLabel_, progress_, identity_, outcomeLabel_})
    layout->addWidget(part);
  setState(CardState::ready);
}

void ProgrammerCard::setState(CardState state) {
  state_ = state;
  stateLabel_->setText(windowText(stateKey(state), chinese_));
  setEnabled(state != CardState::absent);
}

void ProgrammerCard::setIdentity(const QString& identity) { identity_->setText(identity); }

void ProgrammerCard::setOutcome(const QString& outcome) {
  outcome_ = outcome;
  outcomeLabel_->setToolTip(outcome);
  showOutcome();
}

void ProgrammerCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  showOutcome();
}

// Starts from outcome_ rather than the label's text, so a widened card gets back words cut
// earlier. Line breaks become spaces to keep it on one line, and the 12 is the layout's left and
// right margins, 6 + 6.
void ProgrammerCard::showOutcome() {
  const QString line = QString(outcome_).replace(QLatin1Char('\n'), QLatin1Char(' '));
  outcomeLabel_->setText(
      outcomeLabel_->fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width() - 12));
}

}  // namespace pager
