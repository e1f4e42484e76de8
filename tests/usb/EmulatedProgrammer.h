#pragma once
// A programmer on the USB bus as usbdevfs shows it to libusb: an ioctl handler that answers the
// control and bulk URBs. Bulk OUT bytes reach the pager (a PagerFlash) in 34-byte packets; its
// replies come back on bulk IN as one byte stream, cut into transfers wherever the host's
// buffers end, as the programmer's USB bridge does.
//
// Packets are numbered from 0 over the device's life, in the order the host meets them: each
// packet it sends, and each reply as it starts to go out. Faults strike by that number, with the
// meaning the simulated library gives them, so the same transfer tests run over both.
//
// The handler runs on umockdev's thread; everything public may be called from the test's thread.

#include <umockdev.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EmulatedUrb.h"
#include "UsbIdentity.h"
#include "link/ProgrammerPacket.h"
#include "link/sim/LinkFault.h"
#include "link/sim/PagerFlash.h"

namespace pager::test {

struct ControlRequest {
  std::uint8_t requestType = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  bool operator==(const ControlRequest&) const = default;
};

class EmulatedProgrammer {
 public:
  // Without a pager (nullptr) the device takes packets and never answers.
  EmulatedProgrammer(UsbIdentity identity, PagerFlash* pager);
  ~EmulatedProgrammer();
  EmulatedProgrammer(const EmulatedProgrammer&) = delete;
  EmulatedProgrammer& operator=(const EmulatedProgrammer&) = delete;

  const UsbIdentity& identity() const { return identity_; }
  UMockdevIoctlBase* handler() const { return handler_; }

  // Unplugged, the device answers as a removed one: URBs in flight end with ESHUTDOWN, every
  // further request fails with ENODEV, also after it is plugged in again (a new connection
  // starts then, as the kernel gives a replugged device a new node).
  void unplug();
  void plugIn();
  bool pluggedIn() const;
  // Called on umockdev's thread, before the host learns of it, when a fault pulls the device out.
  void onUnplugFault(std::function<void()> removeFromBus);

  void injectFault(LinkFault fault, std::uint32_t packet);

  std::vector<ControlRequest> vendorRequests() const;
  bool interfaceClaimed() const;
  bool readWaiting() const;  // a bulk IN URB waits for data
  std::string kernelDriver() const;

 private:
  struct Answer {
    long result = 0;
    int error = 0;
  };
  struct Client {
    unsigned connection = 0;
    std::deque<EmulatedUrb> reapable;
    bool idle = false;  // its last reap found nothing
  };
  struct PendingUrb {
    UMockdevIoctlClient* client;
    EmulatedUrb urb;
  };
  struct QueuedReply {
    ProgrammerPacket bytes{};
    std::size_t length = kPacketSize;
    std::size_t sent = 0;
    std::optional<std::uint32_t> number;
  };
  struct Transfer {
    int status;
    int length;
  };

  static gboolean onIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
  static void onClientConnected(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
  static void onClientVanished(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);

  Answer handle(UMockdevIoctlClient* client, unsigned long request, UMockdevIoctlData* arg);
  Answer capabilities(UMockdevIoctlData* arg);
  Answer claim(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  Answer release(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  Answer driverName(UMockdevIoctlData* arg);
  Answer driverCommand(UMockdevIoctlData* arg);
  Answer submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  Answer discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  Answer reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);

  void control(UMockdevIoctlClient* client, EmulatedUrb urb);
  int stringDescriptor(std::uint8_t index, std::uint8_t* data, std::uint16_t length) const;
  void bulkOut(UMockdevIoctlClient* client, EmulatedUrb urb);
  void bulkIn(UMockdevIoctlClient* client, EmulatedUrb urb);
  void serveBulkIn();
  Transfer fillFromReplies(EmulatedUrb& urb);
  std::size_t nextPacketSize(bool transferStarted);
  void takeBytes(std::uint8_t* destination, std::size_t count);
  void deliverPacket(const std::uint8_t* bytes);
  void complete(UMockdevIoctlClient* client, EmulatedUrb urb, int status, int actualLength);
  void goneNow();

  UsbIdentity identity_;
  PagerFlash* pager_;
  UMockdevIoctlBase* handler_;
  std::function<void()> removeFromBus_;

  mutable std::mutex mutex_;
  unsigned connection_ = 1;  // clients of an earlier plug-in get ENODEV
  bool gone_ = false;
  bool unpluggedByFault_ = false;
  std::map<UMockdevIoctlClient*, Client> clients_;
  std::deque<PendingUrb> pendingIn_;
  std::deque<PendingUrb> stalledOut_;   // OUT URBs a time-out fault holds until the host gives up
  std::vector<std::uint8_t> outBytes_;  // the start of a packet whose rest has not come yet
  std::deque<QueuedReply> replies_;
  std::uint32_t nextPacket_ = 0;
  FaultSchedule faults_;
  std::vector<ControlRequest> vendorRequests_;
  UMockdevIoctlClient* claimant_ = nullptr;
  std::string boundDriver_;
  std::string detachedDriver_;
};

}  // namespace pager::test
