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

using namespace pager;

namespace {

// Passes each packet on to the simulated programmer, or upsets it as the next input byte says.
class FuzzedLibrary final : public test::ForwardingLibrary {
 public:
  FuzzedLibrary(DeviceLibrary& inner, std::span<const std::uint8_t> fates)
      : ForwardingLibrary(inner), fates_(fates) {}

  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    const std::uint8_t fate = nextFate();
    if (fate == kTimeout) {
      transferred = 0;
      return kSimReadError;
    }
    const DeviceStatus status = ForwardingLibrary::read(handle, buffer, size, transferred);
    return upset(fate, buffer, size, transferred, status);
  }
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    const std::uint8_t fate = nextFate();
    if (fate == kTimeout) {
      transferred = 0;
      return kSimWriteError;
    }
    const DeviceStatus status = ForwardingLibrary::write(handle, buffer, size, transferred);
    if (fate >= kFirstShort && fate < kFirstWrongByte) transferred = fate % (size + 1);
    if (fate == kFailedStatus) return kSimWriteError;
    return status;
  }

 private:
  // Fates: below kFirstShort the packet goes as it is; then a short count, a wrong reply byte,
  // a failed status, a time-out.
  static constexpr std::uint8_t kFirstShort = 200;
  static constexpr std::uint8_t kFirstWrongByte = 220;
  static constexpr std::uint8_t kFailedStatus = 254;
  static constexpr std::uint8_t kTimeout = 255;

  std::uint8_t nextFate() { return next_ < fates_.size() ? fates_[next_++] : 0; }

  static DeviceStatus upset(std::uint8_t fate, std::uint8_t* buffer, std::uint32_t size,
                            std::uint32_t& transferred, DeviceStatus status) {
    if (fate >= kFirstShort && fate < kFirstWrongByte) transferred = fate % (size + 1);
    if (fate >= kFirstWrongByte && fate < kFailedStatus && size > 0) buffer[fate % size] ^= 0x5A;
    if (fate == kFailedStatus) return kSimReadError;
    return status;
  }

  std::span<const std::uint8_t> fates_;
  std::size_t next_ = 0;
};

class CountingObserver final : public TransferObserver {
 public:
  void linkFailed(const PacketFailure&) override {}
  void showMessage(std::string_view text, MessageIcon) override { messages.emplace_back(text); }
  void setProgressRange(int, int) override {}
  void setProgressPosition(int) override {}
  void stepProgress() override {}
  void refreshAllPages() override {}
  void refreshAddressPage() override {}
  void refreshFunctionPage() override {}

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
