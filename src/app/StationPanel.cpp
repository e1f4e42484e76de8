/*
 * Keeps a grid of cards, one per programmer port ever seen, without removing any. showPorts takes
 * the full list of attached ports, adds cards for new ones, then matches the state of the existing
 * cards to that list. Only a new card calls layOut, which sorts cards_ and places the cards again.
 */
#include "app/StationPanel.h"

#include <QGridLayout>
#include <algorithm>

#include "app/ProgrammerCard.h"
#include "link/ProgrammerPorts.h"

namespace pager {

StationPanel::StationPanel(bool chinese, QWidget* parent) : QWidget(parent), chinese_(chinese) {
  setObjectName(QStringLiteral("stationPanel"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 2, 6, 6);
  grid->setSpacing(6);
  for (int column = 0; column < kCardsPerRow; ++column) grid->setColumnStretch(column, 1);
}

void StationPanel::showPorts(const std::vector<std::string>& ports) {
  bool added = false;
  for (const std::string& port : ports) {
    if (card(port) != nullptr) continue;
    cards_.push_back(new ProgrammerCard(QString::fromStdString(port), chinese_, this));
    added = true;
  }
  // A card goes to ready only from absent, so one in another state keeps it while its port stays
  // attached.
  for (ProgrammerCard* each : cards_) {
    const bool present = std::ranges::find(ports, each->port().toStdString()) != ports.end();
    if (!present)
      each->setState(CardState::absent);
    else if (each->state() == CardState::absent)
      each->setState(CardState::ready);
  }
  if (added) layOut();
}

ProgrammerCard* StationPanel::card(const std::string& port) const {
  const auto found = std::ranges::find_if(
      cards_, [&](const ProgrammerCard* each) { return each->port() == QString::fromStdString(port); });
  return found == cards_.end() ? nullptr : *found;
}

void StationPanel::layOut() {
  std::ranges::sort(cards_, [](const ProgrammerCard* a, const ProgrammerCard* b) {
    return portBefore(a->port().toStdString(), b->port().toStdString());
  });
  auto* grid = static_cast<QGridLayout*>(layout());
  // A new port can shift the cards after it, so all leave the grid before being placed again; with
  // four to a row, index 5 lands in row 1, column 1.
  for (ProgrammerCard* each : cards_) grid->removeWidget(each);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const int place = static_cast<int>(i);
    grid->addWidget(cards_[i], place / kCardsPerRow, place % kCardsPerRow);
  }
  adjustSize();
}

}  // namespace pager
