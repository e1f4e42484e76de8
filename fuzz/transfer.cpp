// READ and WRITE against a simulated programmer whose statuses, byte counts, reply bytes and
// time-outs the fuzzer chooses, packet by packet: no crash, no hang, the worker ends with
// transferBusy cleared and exactly one of the system's messages. The first byte picks READ or
// WRITE; each further byte decides the fate of one packet.

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/TransferRunner.h"
#include "link/sim/SimulatedLibrary.h"
#include "support/ForwardingLibrary.h"
#include "support/QuietObserver.h"

using namespace pager;

namespace {

// Passes each packet on to the simulated programmer, or upsets it as the next input byte says.
class FuzzedLibrary final : public test::ForwardingLibrary {
 public:
  FuzzedLibrary(DeviceLibrary& inner, std::span<const std::uint8_t> fates)
      : ForwardingLibrary(inner), fates_(fates) {}

  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    return fated(kSimReadError, transferred, [&](std::uint8_t fate) {
      const DeviceStatus status = ForwardingLibrary::read(handle, buffer, size, transferred);
      if (fate >= kFirstWrongByte && fate < kFailedStatus && size > 0) buffer[fate % size] ^= 0x5A;
      return status;
    });
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    return fated(kSimWriteError, transferred,
                 [&](std::uint8_t) { return ForwardingLibrary::write(handle, buffer, size, transferred); });
  }

 private:
  // Fates: below kFirstShort the packet goes as it is; then a short count, a wrong reply byte
  // (a reply only), a failed status, a time-out.
  static constexpr std::uint8_t kFirstShort = 200;
  static constexpr std::uint8_t kFirstWrongByte = 220;
  static constexpr std::uint8_t kFailedStatus = 254;
  static constexpr std::uint8_t kTimeout = 255;

  // The packet's fate around `pass`, which hands it on; a time-out keeps it from the programmer.
  template <class Pass>
  DeviceStatus fated(DeviceStatus failed, std::uint32_t& transferred, Pass pass) {
    const std::uint8_t fate = next_ < fates_.size() ? fates_[next_++] : 0;
    if (fate == kTimeout) {
      transferred = 0;
      return failed;
    }
    const DeviceStatus status = pass(fate);
    if (fate >= kFirstShort && fate < kFirstWrongByte) transferred = fate % (transferred + 1);
    return fate == kFailedStatus ? failed : status;
  }

  std::span<const std::uint8_t> fates_;
  std::size_t next_ = 0;
};

class CountingObserver final : public test::QuietObserver {
 public:
  void showMessage(std::string_view text, MessageIcon) override { messages.emplace_back(text); }

  std::vector<std::string> messages;
};

class NoPauses final : public Pauses {
 public:
  void pause(std::chrono::milliseconds) override {}
};

const std::set<std::string_view> kSystemMessages{kReadOkMessage, kReadErrorMessage, kWriteOkMessage,
                                                 kWriteErrorMessage, kLinkFailureMessage};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return -1;
  SimulatedLibrary programmer;
  FuzzedLibrary library(programmer, std::span(data + 1, size - 1));
  CountingObserver observer;
  ProgrammerLink link(library, observer);
  if (!link.openProgrammer(kProgrammerSerial)) {
    fuzz::require(observer.messages.size() <= 1, "a failed open says so once at most");
    return 0;
  }
  ConfigImage image;
  PagerSettings settings;
  NoPauses pauses;
  const fuzz::FixedTime time;
  {
    TransferRunner runner(TransferJob{link, image, settings, observer, pauses, time, std::nullopt});
    const bool started = data[0] % 2 == 0 ? runner.startRead() : runner.startWrite();
    fuzz::require(started, "a transfer starts");
    runner.wait();
    fuzz::require(!runner.transferBusy(), "the worker clears transferBusy as it ends");
  }
  fuzz::require(observer.messages.size() == 1, "a transfer ends with exactly one message");
  fuzz::require(kSystemMessages.contains(observer.messages.front()), "the message is one of the system's");
  return 0;
}
