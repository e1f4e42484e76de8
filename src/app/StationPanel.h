#pragma once
// The station's programmers under the pages, one card each in port order, four to a row. A card
// appears as its programmer is first found and greys out ("absent") while it is unplugged.

#include <QWidget>
#include <string>
#include <vector>

namespace pager {

class ProgrammerCard;

inline constexpr int kCardsPerRow = 4;

class StationPanel final : public QWidget {
 public:
  StationPanel(bool chinese, QWidget* parent);

  // The programmers attached now, in port order.
  void showPorts(const std::vector<std::string>& ports);
  // The card of `port`; nullptr when it has none.
  ProgrammerCard* card(const std::string& port) const;
  const std::vector<ProgrammerCard*>& cards() const { return cards_; }

 private:
  void layOut();

  bool chinese_;
  std::vector<ProgrammerCard*> cards_;  // in port order
};

}  // namespace pager
