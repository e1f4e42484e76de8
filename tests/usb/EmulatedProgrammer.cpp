/*
 * Plays the kernel's side of usbdevfs, so that libusb can drive a programmer that exists only in
 * memory. Each ioctl enters through onIoctl and is dispatched by handle, which holds the mutex
 * while it changes state. A submitted URB is either finished at once or parked in pendingIn_ or
 * stalledOut_; complete then moves it to its client's reapable queue, where a later reap collects
 * it. Bulk OUT bytes are gathered into packets for the pager, and its replies wait in replies_
 * until serveBulkIn can match them with a pending read. The private methods called from handle
 * rely on the lock it already holds.
 */
#include "EmulatedProgrammer.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "UsbDescriptors.h"

namespace pager::test {

namespace {

constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
constexpr std::size_t kSetupSize = 8;
// The same value as kDirectionIn but used differently: kStandardIn is compared with the whole
// request type, kDirectionIn is masked out of it. Type 0xC0, for instance, is vendor (0xC0 & 0x60
// = 0x40) with the IN bit set.
constexpr std::uint8_t kStandardIn = 0x80;
constexpr std::uint8_t kDirectionIn = 0x80;
constexpr std::uint8_t kTypeMask = 0x60;
constexpr std::uint8_t kTypeVendor = 0x40;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kStringDescriptor = 0x03;
constexpr std::uint16_t kEnglishUs = 0x0409;
constexpr std::size_t kShortReplySize = kPacketSize / 2;
// The emulated node always polls ready, so libusb asks again at once when nothing is done;
// waiting a little before answering a second empty reap keeps that loop from taking a core.
constexpr gulong kIdleReapMicroseconds = 1000;

// USB sends the low byte first: 0x09, 0x04 gives 0x0409.
std::uint16_t littleEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// An ioctl argument that points to a structure, copied over from the client; changes go back
// when the ioctl completes.
class ResolvedArg {
 public:
  ResolvedArg(UMockdevIoctlData* arg, std::size_t size)
      : data_(umockdev_ioctl_data_resolve(arg, 0, size, nullptr)) {}
  // Gives back the one reference the constructor obtained; a copy would give it back twice, which
  // is why copying is deleted.
  ~ResolvedArg() {
    if (data_) g_object_unref(data_);
  }
  ResolvedArg(const ResolvedArg&) = delete;
  ResolvedArg& operator=(const ResolvedArg&) = delete;

  // Must be tested before as() or data(), because the resolve can fail and leave null. The type
  // given to as() must fit in the size given to the constructor.
  explicit operator bool() const { return data_ != nullptr; }
  template <typename T>
  T& as() const {
    return *reinterpret_cast<T*>(data_->data);
  }
  UMockdevIoctlData* data() const { return data_; }

 private:
  UMockdevIoctlData* data_;
};

}  // namespace

EmulatedProgrammer::EmulatedProgrammer(UsbIdentity identity, PagerFlash* pager)
    : identity_(std::move(identity)),
      pager_(pager),
      handler_(umockdev_ioctl_base_new()),
      boundDriver_(identity_.kernelDriver) {
  // The handlers get this as a raw pointer, so the object must stay at one address for as long as
  // they are connected.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(onIoctl), this);
  g_signal_connect(handler_, "client-connected", G_CALLBACK(onClientConnected), this);
  g_signal_connect(handler_, "client-vanished", G_CALLBACK(onClientVanished), this);
}

EmulatedProgrammer::~EmulatedProgrammer() {
  // Disconnecting comes first: someone else may still hold a reference to the handler, and its
  // signals would then reach a destroyed object.
  g_signal_handlers_disconnect_by_data(handler_, this);
  g_object_unref(handler_);
}

void EmulatedProgrammer::unplug() {
  const std::lock_guard lock(mutex_);
  goneNow();
}

void EmulatedProgrammer::plugIn() {
  const std::lock_guard lock(mutex_);
  gone_ = false;
  // Clients that opened the earlier connection keep its number and fail the comparison in handle
  // from now on. Scheduled faults, recorded vendor requests and the packet count carry over.
  ++connection_;
  claimant_ = nullptr;
  boundDriver_ = identity_.kernelDriver;
  detachedDriver_.clear();
}

bool EmulatedProgrammer::pluggedIn() const {
  const std::lock_guard lock(mutex_);
  return !gone_;
}

void EmulatedProgrammer::onUnplugFault(std::function<void()> removeFromBus) {
  const std::lock_guard lock(mutex_);
  removeFromBus_ = std::move(removeFromBus);
}

void EmulatedProgrammer::injectFault(LinkFault fault, std::uint32_t packet) {
  const std::lock_guard lock(mutex_);
  faults_.add({fault, packet, {}});
}

std::vector<ControlRequest> EmulatedProgrammer::vendorRequests() const {
  const std::lock_guard lock(mutex_);
  return vendorRequests_;
}

bool EmulatedProgrammer::interfaceClaimed() const {
  const std::lock_guard lock(mutex_);
  return claimant_ != nullptr;
}

bool EmulatedProgrammer::readWaiting() const {
  const std::lock_guard lock(mutex_);
  return !pendingIn_.empty();
}

std::string EmulatedProgrammer::kernelDriver() const {
  const std::lock_guard lock(mutex_);
  return boundDriver_;
}

// Returning TRUE tells umockdev that the ioctl has been dealt with. The client is completed after
// handle has returned, thus without the mutex held.
gboolean EmulatedProgrammer::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  auto* device = static_cast<EmulatedProgrammer*>(self);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  const Answer answer = device->handle(client, request, umockdev_ioctl_client_get_arg(client));
  umockdev_ioctl_client_complete(client, answer.result, answer.error);
  return TRUE;
}

void EmulatedProgrammer::onClientConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  auto* device = static_cast<EmulatedProgrammer*>(self);
  const std::lock_guard lock(device->mutex_);
  device->clients_[client].connection = device->connection_;
}

void EmulatedProgrammer::onClientVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  auto* device = static_cast<EmulatedProgrammer*>(self);
  const std::lock_guard lock(device->mutex_);
  const auto ofClient = [client](const PendingUrb& pending) { return pending.client == client; };
  // Parked URBs must go together with their client. Were one left behind, completing it later
  // would make clients_[client] create a fresh entry for a client that no longer exists.
  std::erase_if(device->pendingIn_, ofClient);
  std::erase_if(device->stalledOut_, ofClient);
  device->clients_.erase(client);
  if (device->claimant_ == client) device->claimant_ = nullptr;
}

EmulatedProgrammer::Answer EmulatedProgrammer::handle(UMockdevIoctlClient* client, unsigned long request,
                                                      UMockdevIoctlData* arg) {
  const bool isReap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
  Answer answer{-1, ENOTTY};
  bool removed = false;
  bool idleAgain = false;
  {
    const std::lock_guard lock(mutex_);
    // Normally finds the entry made on connection; a client not yet known is added under the
    // present connection.
    const auto known = clients_.try_emplace(client, Client{connection_, {}}).first;
    const bool current = !gone_ && known->second.connection == connection_;
    if (isReap) {
      // Reaping comes before the check for a current connection, so a client can still collect the
      // URBs that the unplug ended. Only when none are left does it get ENODEV.
      answer = reap(client, arg);
      if (answer.result < 0 && !current) answer.error = ENODEV;
      // The first empty reap only sets the flag and is answered at once; a second one in a row
      // finds it set and waits. A successful reap clears it.
      idleAgain = answer.result < 0 && std::exchange(known->second.idle, true);
      if (answer.result == 0) known->second.idle = false;
    } else if (!current) {
      answer = {-1, ENODEV};
    } else if (request == USBDEVFS_SUBMITURB) {
      answer = submit(client, arg);
    } else if (request == USBDEVFS_DISCARDURB) {
      answer = discard(client, arg);
    } else if (request == USBDEVFS_GET_CAPABILITIES) {
      answer = capabilities(arg);
    } else if (request == USBDEVFS_CLAIMINTERFACE) {
      answer = claim(client, arg);
    } else if (request == USBDEVFS_RELEASEINTERFACE) {
      answer = release(client, arg);
    } else if (request == USBDEVFS_GETDRIVER) {
      answer = driverName(arg);
    } else if (request == USBDEVFS_IOCTL) {
      answer = driverCommand(arg);
    }
    // Reading the flag also resets it, so one fault leads to one callback.
    removed = std::exchange(unpluggedByFault_, false);
  }
  // The callback and the sleep run after the lock is released. The mutex is not recursive, so a
  // callback that used a public method such as pluggedIn would otherwise deadlock, and the sleep
  // would hold up the test's thread.
  if (removed && removeFromBus_) removeFromBus_();
  if (idleAgain) g_usleep(kIdleReapMicroseconds);
  return answer;
}

EmulatedProgrammer::Answer EmulatedProgrammer::capabilities(UMockdevIoctlData* arg) {
  const ResolvedArg capabilities(arg, sizeof(std::uint32_t));
  if (!capabilities) return {-1, EFAULT};
  capabilities.as<std::uint32_t>() = kCapabilities;
  return {};
}

EmulatedProgrammer::Answer EmulatedProgrammer::claim(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  const ResolvedArg interface(arg, sizeof(unsigned));
  if (!interface) return {-1, EFAULT};
  if (interface.as<unsigned>() != 0) return {-1, EINVAL};
  // A bound kernel driver blocks the claim until it is detached through driverCommand. A client
  // that already holds the interface may claim it again.
  if (!boundDriver_.empty() || (claimant_ && claimant_ != client)) return {-1, EBUSY};
  claimant_ = client;
  return {};
}

EmulatedProgrammer::Answer EmulatedProgrammer::release(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  const ResolvedArg interface(arg, sizeof(unsigned));
  if (!interface) return {-1, EFAULT};
  if (interface.as<unsigned>() != 0 || claimant_ != client) return {-1, EINVAL};
  claimant_ = nullptr;
  return {};
}

EmulatedProgrammer::Answer EmulatedProgrammer::driverName(UMockdevIoctlData* arg) {
  const ResolvedArg query(arg, sizeof(usbdevfs_getdriver));
  if (!query) return {-1, EFAULT};
  if (query.as<usbdevfs_getdriver>().interface != 0) return {-1, EINVAL};
  if (boundDriver_.empty()) return {-1, ENODATA};
  // Has to be a reference to the array: a decayed pointer would make sizeof give the pointer's
  // size. A longer name is cut to leave room for the terminating zero.
  auto& name = query.as<usbdevfs_getdriver>().driver;
  std::strncpy(name, boundDriver_.c_str(), sizeof name - 1);
  name[sizeof name - 1] = '\0';
  return {};
}

EmulatedProgrammer::Answer EmulatedProgrammer::driverCommand(UMockdevIoctlData* arg) {
  const ResolvedArg command(arg, sizeof(usbdevfs_ioctl));
  if (!command) return {-1, EFAULT};
  const auto& fields = command.as<usbdevfs_ioctl>();
  if (fields.ifno != 0) return {-1, EINVAL};
  if (fields.ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
    if (boundDriver_.empty()) return {-1, ENODATA};
    // The name is remembered so that a later connect can bind the same driver again. Connecting
    // while a driver is bound changes nothing, and still succeeds.
    detachedDriver_ = std::exchange(boundDriver_, {});
    return {};
  }
  if (fields.ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
    if (boundDriver_.empty()) boundDriver_ = std::exchange(detachedDriver_, {});
    return {};
  }
  return {-1, ENOTTY};
}

EmulatedProgrammer::Answer EmulatedProgrammer::submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  // Not a ResolvedArg, which would drop its reference on return: the URB may stay parked long
  // after this ioctl, so its data goes into an EmulatedUrb.
  UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
  if (!urbData) return {-1, EFAULT};
  const auto& fields = *reinterpret_cast<usbdevfs_urb*>(urbData->data);
  // The buffer is a second structure in the client's memory, reached through the pointer field
  // inside the URB. A transfer without data has none.
  UMockdevIoctlData* buffer = fields.buffer_length > 0
                                  ? umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                                fields.buffer_length, nullptr)
                                  : nullptr;
  EmulatedUrb urb(urbData, buffer);
  // The first eight bytes of a control buffer are the setup packet, which control reads unchecked;
  // a shorter buffer is refused with EINVAL below.
  if (fields.type == USBDEVFS_URB_TYPE_CONTROL && fields.buffer_length >= static_cast<int>(kSetupSize)) {
    control(client, std::move(urb));
  } else if (fields.type == USBDEVFS_URB_TYPE_BULK && fields.endpoint == kBulkOutEndpoint) {
    bulkOut(client, std::move(urb));
  } else if (fields.type == USBDEVFS_URB_TYPE_BULK && fields.endpoint == kBulkInEndpoint) {
    bulkIn(client, std::move(urb));
  } else {
    return {-1, EINVAL};
  }
  // Success here means only that the URB was accepted. How the transfer ended, errors included, is
  // told by the status the client reaps.
  return {};
}

EmulatedProgrammer::Answer EmulatedProgrammer::discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  // The argument itself is the URB's address in the client, so it is compared as a number and not
  // resolved.
  const auto address = *reinterpret_cast<const unsigned long*>(arg->data);
  for (auto* queue : {&pendingIn_, &stalledOut_}) {
    const auto found = std::find_if(queue->begin(), queue->end(), [&](const PendingUrb& pending) {
      return pending.client == client && pending.urb.clientAddress() == address;
    });
    if (found == queue->end()) continue;
    // A discarded URB still has to be reaped, now with status ENOENT. One that had already
    // finished is in neither queue, so discarding it gives EINVAL and its real result stays
    // reapable.
    complete(client, std::move(found->urb), -ENOENT, 0);
    queue->erase(found);
    return {};
  }
  return {-1, EINVAL};
}

EmulatedProgrammer::Answer EmulatedProgrammer::reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  auto& reapable = clients_[client].reapable;
  if (reapable.empty()) return {-1, EAGAIN};
  const ResolvedArg target(arg, sizeof(void*));
  if (!target) return {-1, EFAULT};
  // First in, first out: a client sees its URBs in the order they finished, which need not be the
  // order it submitted them.
  const EmulatedUrb urb = std::move(reapable.front());
  reapable.pop_front();
  umockdev_ioctl_data_set_ptr(target.data(), 0, urb.data());
  return {};
}

void EmulatedProgrammer::control(UMockdevIoctlClient* client, EmulatedUrb urb) {
  std::uint8_t* setup = urb.buffer();
  const ControlRequest request{setup[0], setup[1], littleEndian16(setup + 2), littleEndian16(setup + 4)};
  // Setup bytes 6 and 7 hold the length the host asks for. The reply is limited by that and by the
  // room after the setup packet: asking for 255 with a 72-byte buffer leaves 64.
  const auto capacity = static_cast<std::uint16_t>(
      std::min<int>(littleEndian16(setup + 6), urb.fields().buffer_length - static_cast<int>(kSetupSize)));
  if (request.requestType == kStandardIn && request.request == kGetDescriptor &&
      (request.value >> 8) == kStringDescriptor) {
    // The value's high byte is the descriptor type and its low byte the index, so 0x0302 asks for
    // string 2. The text is written right behind the setup packet, in the same buffer.
    const int length = stringDescriptor(request.value & 0xFF, setup + kSetupSize, capacity);
    complete(client, std::move(urb), length < 0 ? -EPIPE : 0, std::max(length, 0));
  } else if ((request.requestType & kTypeMask) == kTypeVendor && !(request.requestType & kDirectionIn)) {
    vendorRequests_.push_back(request);
    complete(client, std::move(urb), 0, 0);
  } else {
    complete(client, std::move(urb), -EPIPE, 0);  // a stall: the device does not know the request
  }
}

int EmulatedProgrammer::stringDescriptor(std::uint8_t index, std::uint8_t* data, std::uint16_t length) const {
  std::vector<std::uint8_t> descriptor;
  if (index == 0) {
    // Index 0 is not a text but the list of language codes, here a single one.
    descriptor = {4, kStringDescriptor, kEnglishUs & 0xFF, kEnglishUs >> 8};
  } else {
    const std::string* text = index == kManufacturerIndex                       ? &identity_.manufacturer
                              : index == kProductIndex                          ? &identity_.product
                              : index == kSerialIndex && !identity_.serialFails ? &identity_.serial
                                                                                : nullptr;
    if (!text) return -1;
    // Length byte, type byte, then two bytes per character: "AB" gives 6, 3, 'A', 0, 'B', 0. The
    // length byte keeps the full size even if the copy below is cut to what the host asked for.
    descriptor = {static_cast<std::uint8_t>(2 + 2 * text->size()), kStringDescriptor};
    for (const char c : *text) descriptor.insert(descriptor.end(), {static_cast<std::uint8_t>(c), 0});
  }
  const auto count = std::min<std::size_t>(length, descriptor.size());
  std::copy_n(descriptor.begin(), count, data);
  return static_cast<int>(count);
}

void EmulatedProgrammer::bulkOut(UMockdevIoctlClient* client, EmulatedUrb urb) {
  const int length = urb.fields().buffer_length;
  for (int i = 0; i < length; ++i) {
    // Packets need not line up with transfers. After a 40-byte transfer one 34-byte packet has
    // gone out and 6 bytes stay in outBytes_ for the next transfer to continue.
    outBytes_.push_back(urb.buffer()[i]);
    if (outBytes_.size() < kPacketSize) continue;
    const auto fault = faults_.take(nextPacket_++, true);
    // A packet struck by a fault uses up its number but never reaches the pager.
    if (!fault) deliverPacket(outBytes_.data());
    outBytes_.clear();
    if (fault == LinkFault::failedWrite) return complete(client, std::move(urb), -EPROTO, 0);
    // The URB is left unfinished, so the host sees no result until it discards the URB or the
    // device goes away.
    if (fault == LinkFault::timeout) return stalledOut_.push_back({client, std::move(urb)});
    if (fault == LinkFault::unplug) {
      unpluggedByFault_ = true;
      goneNow();
      // This URB is in neither queue, so goneNow cannot end it and it is completed separately.
      return complete(client, std::move(urb), -ESHUTDOWN, 0);
    }
  }
  complete(client, std::move(urb), 0, length);
  // Runs after the write is completed, so that a client finds its write in the reapable queue
  // ahead of the read answered by it.
  serveBulkIn();
}

void EmulatedProgrammer::deliverPacket(const std::uint8_t* bytes) {
  // Without a pager the packet has still been counted and acknowledged, but no reply follows.
  if (!pager_) return;
  ProgrammerPacket packet;
  std::copy_n(bytes, kPacketSize, packet.begin());
  // One packet may bring several replies or none. They are queued unnumbered: if the host sends
  // packets 0 and 1 before it reads, their replies become 2 and 3.
  pager_->receive(packet);
  while (pager_->hasReply()) replies_.push_back({pager_->takeReply(), kPacketSize, 0, std::nullopt});
}

void EmulatedProgrammer::bulkIn(UMockdevIoctlClient* client, EmulatedUrb urb) {
  pendingIn_.push_back({client, std::move(urb)});
  serveBulkIn();
}

// A reply's number is taken when it is about to go out; a fault due then strikes the host
// transfer that would carry its first byte.
void EmulatedProgrammer::serveBulkIn() {
  while (!pendingIn_.empty() && !replies_.empty() && !gone_) {
    QueuedReply& next = replies_.front();
    if (!next.number) next.number = nextPacket_++;
    // Asked only before the first byte, so a reply spread over several transfers is struck at most
    // once.
    const auto fault = next.sent == 0 ? faults_.take(*next.number, false) : std::nullopt;
    if (fault == LinkFault::failedRead) {
      replies_.pop_front();
      complete(pendingIn_.front().client, std::move(pendingIn_.front().urb), -EPROTO, 0);
      pendingIn_.pop_front();
      continue;
    }
    // Drops the queued replies but leaves the read pending, which is what makes the host wait
    // until its own time-out.
    if (fault == LinkFault::timeout) return replies_.clear();
    if (fault == LinkFault::shortReply) {
      next.length = kShortReplySize;  // and the rest never comes, so the host waits for it in vain
      replies_.resize(1);
    }
    if (fault == LinkFault::unplug) {
      unpluggedByFault_ = true;
      return goneNow();
    }
    // Flipping every bit guarantees a changed byte, whatever it was: 0x5A becomes 0xA5.
    if (fault == LinkFault::wrongByte) next.bytes[kPacketDataOffset] ^= 0xFF;
    PendingUrb pending = std::move(pendingIn_.front());
    pendingIn_.pop_front();
    const Transfer transfer = fillFromReplies(pending.urb);
    complete(pending.client, std::move(pending.urb), transfer.status, transfer.length);
  }
}

// One bulk IN transfer: packets of up to kBulkPacketSize bytes from the stream, until a short
// packet or a full buffer ends it. A packet bigger than the room left overflows the buffer, as
// on the bus. A packet also ends before a reply a fault waits for, so that the fault strikes
// the host's read of that very reply.
EmulatedProgrammer::Transfer EmulatedProgrammer::fillFromReplies(EmulatedUrb& urb) {
  const int capacity = urb.fields().buffer_length;
  int filled = 0;
  while (filled < capacity) {
    const int packet = static_cast<int>(nextPacketSize(filled > 0));
    // The replies have run out after a full packet, or the next one has a fault due. Either way
    // the transfer ends successfully with what it has.
    if (packet == 0) break;
    const int room = std::min(packet, capacity - filled);
    takeBytes(urb.buffer() + filled, room);
    filled += room;
    if (room < packet) {
      // The part that did not fit is lost, so the next transfer starts at a packet boundary. A
      // 34-byte packet meeting 20 bytes of room fills 20 and drops 14.
      takeBytes(nullptr, packet - room);
      return {-EOVERFLOW, filled};
    }
    if (packet < kBulkPacketSize) break;
  }
  return {0, filled};
}

std::size_t EmulatedProgrammer::nextPacketSize(bool transferStarted) {
  std::size_t size = 0;
  for (QueuedReply& reply : replies_) {
    // The number stays with the reply even if the loop breaks next, so serveBulkIn later looks up
    // the fault under the same number.
    if (!reply.number) reply.number = nextPacket_++;
    // The reply that opens a transfer is exempt, as serveBulkIn has already dealt with its fault;
    // checking it here could give a packet of size 0 and no progress.
    if (reply.sent == 0 && (transferStarted || size > 0) && faults_.readFaultDue(*reply.number)) break;
    size += reply.length - reply.sent;
    if (size >= kBulkPacketSize) return kBulkPacketSize;
  }
  return size;
}

// The count must not exceed the bytes queued, as front() is read without a check; callers stay
// within nextPacketSize. A null destination discards the bytes.
void EmulatedProgrammer::takeBytes(std::uint8_t* destination, std::size_t count) {
  while (count > 0) {
    QueuedReply& reply = replies_.front();
    const auto part = std::min(count, reply.length - reply.sent);
    if (destination) destination = std::copy_n(reply.bytes.begin() + reply.sent, part, destination);
    reply.sent += part;
    count -= part;
    if (reply.sent == reply.length) replies_.pop_front();
  }
}

void EmulatedProgrammer::complete(UMockdevIoctlClient* client, EmulatedUrb urb, int status,
                                  int actualLength) {
  // The result is written into the URB before it becomes reapable. Taking the URB by value means
  // that callers have to erase the emptied queue entry themselves.
  urb.finish(status, actualLength);
  clients_[client].reapable.push_back(std::move(urb));
}

// The caller must hold the mutex. Parked URBs of all clients become reapable with ESHUTDOWN, while
// half-received packets and unsent replies, the pager's own included, are dropped so that none
// shows up after a replug.
void EmulatedProgrammer::goneNow() {
  gone_ = true;
  for (auto* queue : {&pendingIn_, &stalledOut_}) {
    for (PendingUrb& pending : *queue) complete(pending.client, std::move(pending.urb), -ESHUTDOWN, 0);
    queue->clear();
  }
  replies_.clear();
  outBytes_.clear();
  if (pager_) pager_->clearReplies();
  claimant_ = nullptr;
}

}  // namespace pager::test
