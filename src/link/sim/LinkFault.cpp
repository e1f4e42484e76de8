/*
 * Turns the text form of a fault into a ScheduledFault and keeps the list from which due faults
 * are taken. FaultSchedule::take() removes the entry it returns, so an entry strikes once, while
 * readFaultDue() applies the same test for reads and leaves the list alone.
 */
#include "link/sim/LinkFault.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace pager {

std::optional<ScheduledFault> parseScheduledFault(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, LinkFault>, 6> kNames{{
      {"failed-write", LinkFault::failedWrite},
      {"failed-read", LinkFault::failedRead},
      {"timeout", LinkFault::timeout},
      {"short-reply", LinkFault::shortReply},
      {"unplug", LinkFault::unplug},
      {"wrong-byte", LinkFault::wrongByte},
  }};
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view name = text.substr(0, at);
  std::string_view number = text.substr(at + 1);
  std::string port;
  // "unplug@120@1-2" splits here into the number "120" and the port "1-2". A second '@' with
  // nothing after it is refused, since an empty port would mean the packets of every device.
  if (const std::size_t portAt = number.find('@'); portAt != std::string_view::npos) {
    port = number.substr(portAt + 1);
    number = number.substr(0, portAt);
    if (port.empty()) return std::nullopt;
  }
  std::uint32_t packet = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), packet);
  // from_chars stops at the first character that is no digit, so "12x" is caught by the end check
  // and a number beyond 32 bits by the error.
  if (number.empty() || error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  for (const auto& [known, fault] : kNames) {
    if (known == name) return ScheduledFault{fault, packet, std::move(port)};
  }
  return std::nullopt;
}

std::optional<LinkFault> FaultSchedule::take(std::uint32_t packet, bool isWrite) {
  // Among several due faults the one added first wins, whatever their packet numbers.
  const auto due = std::find_if(pending_.begin(), pending_.end(), [&](const ScheduledFault& f) {
    return f.packet <= packet && (isWrite ? strikesWrite(f.fault) : strikesRead(f.fault));
  });
  if (due == pending_.end()) return std::nullopt;
  const LinkFault fault = due->fault;
  pending_.erase(due);
  return fault;
}

bool FaultSchedule::readFaultDue(std::uint32_t packet) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [&](const ScheduledFault& f) { return f.packet <= packet && strikesRead(f.fault); });
}

}  // namespace pager
