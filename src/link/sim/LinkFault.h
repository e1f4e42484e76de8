#pragma once
// Faults a test or a demonstration can provoke on the way between host and programmer. The
// simulated library and the emulated USB device both understand them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pager {

enum class LinkFault : std::uint8_t {
  failedWrite,  // the library reports a write error; the packet does not arrive
  failedRead,   // the library reports a read error
  timeout,      // the programmer does not answer within the time-out (read or write)
  shortReply,   // a reply arrives with fewer than 34 bytes
  unplug,       // the programmer is pulled out: this and every later packet fails
  wrongByte,    // a reply arrives whole, but the first of its page bytes has its bits inverted
};

// Whether `fault` can strike a write (otherwise a read) of a packet.
constexpr bool strikesWrite(LinkFault fault) {
  return fault != LinkFault::failedRead && fault != LinkFault::shortReply && fault != LinkFault::wrongByte;
}
constexpr bool strikesRead(LinkFault fault) { return fault != LinkFault::failedWrite; }

struct ScheduledFault {
  LinkFault fault;
  std::uint32_t packet;
  // Empty: the packets of every device count, together. Else only those of the programmer in this
  // port count, from its own first packet, so that one of several working at once can be struck.
  std::string port;
};

// "unplug@120", "unplug@120@1-2": a fault (failed-write, failed-read, timeout, short-reply, unplug,
// wrong-byte), the packet it strikes at and the port of the programmer it strikes, if one only;
// nothing for any other text.
std::optional<ScheduledFault> parseScheduledFault(std::string_view text);

// Faults waiting for their packet. Packets are numbered from 0, reads and writes together; a
// fault strikes the first packet at or after its own number that it can strike.
class FaultSchedule {
 public:
  void add(ScheduledFault fault) { pending_.push_back(fault); }
  // The fault that strikes `packet` (a write when `isWrite`, else a read), taken off the schedule.
  std::optional<LinkFault> take(std::uint32_t packet, bool isWrite);
  // Whether a fault would strike a read of `packet`; nothing is taken.
  bool readFaultDue(std::uint32_t packet) const;

 private:
  std::vector<ScheduledFault> pending_;
};

}  // namespace pager
