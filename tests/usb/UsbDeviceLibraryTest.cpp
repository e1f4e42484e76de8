// The libusb device library end to end: libusb enumerates, opens and talks to programmers that
// umockdev emulates at the usbdevfs level (run under umockdev-wrapper).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "UsbTestbed.h"
#include "WithoutAccessOverride.h"
#include "image/ImageCodec.h"
#include "link/IdentityCounter.h"
#include "link/ProgrammerPorts.h"
#include "link/WritePager.h"
#include "link/WriteStations.h"
#include "link/usb/UsbDeviceLibrary.h"
#include "link/usb/UsbStatus.h"

namespace pager::test {
namespace {

// The page lies inside the 4 KB sector at 0x081000, so a test can fill it, erase that sector and
// see the bytes change.
constexpr std::uint32_t kPageAddress = 0x081300;
// The emulated device records vendor control requests as they arrive. Tests compare the whole
// list, so a missing, extra or reordered request fails as surely as a wrong value.
constexpr ControlRequest kPrepare{0x40, 0x00, 0xFFFF, 0};
constexpr ControlRequest kEnable{0x40, 0x02, 0x0002, 0};
constexpr ControlRequest kDisable{0x40, 0x02, 0x0004, 0};

// Fields not given here keep the defaults of UsbIdentity. An empty serial stands for a device
// without that string, which differs from one whose serial request fails.
UsbIdentity named(std::string serial, UsbId id = kProgrammerUsbId) {
  UsbIdentity identity;
  identity.serial = std::move(serial);
  identity.id = id;
  return identity;
}

// The address takes three bytes, highest first: 0x081300 goes out as 08 13 00. The rest of the
// packet stays zero from the initialiser.
ProgrammerPacket command(Command letter, std::uint32_t address) {
  ProgrammerPacket packet{};
  packet[0] = static_cast<std::uint8_t>(letter);
  packet[1] = kCommandMarker;
  packet[2] = static_cast<std::uint8_t>(address >> 16);
  packet[3] = static_cast<std::uint8_t>(address >> 8);
  packet[4] = static_cast<std::uint8_t>(address);
  return packet;
}

// Tests plug devices in first, then call start() and reach them through the library. Counting
// comes before opening or reading strings, since the count tells which indexes exist.
class UsbDeviceLibraryTest : public ::testing::Test {
 protected:
  // The library goes while the testbed still stands, and the id list is unset because the
  // environment belongs to the process and would otherwise leak into the next test.
  void TearDown() override {
    library.reset();
    ::unsetenv(kUsbIdsVariable);
  }

  // Every device plugged in here shares the one pager. A test that must tell two pagers apart
  // calls testbed.plug itself and passes secondPager.
  EmulatedProgrammer& plug(UsbIdentity identity = {}) { return testbed.plug(std::move(identity), &pager); }
  // Any id list a test needs is put in the environment before this call. On a second call the new
  // library is built before the assignment destroys the old one.
  void start() { library = makeUsbLibrary(); }

  // Gives the serials in index order. Option 0 asks for the serial; 1 and 2 ask for product and
  // manufacturer.
  std::vector<std::string> serials() {
    std::uint32_t count = 0;
    EXPECT_EQ(library->deviceCount(count), kDeviceSuccess);
    std::vector<std::string> found(count);
    for (std::uint32_t i = 0; i < count; ++i)
      EXPECT_EQ(library->deviceString(i, found[i], 0), kDeviceSuccess);
    return found;
  }

  // The checks don't stop the test, so a failed open hands kNoDevice back and the calls after it
  // fail as well.
  DeviceHandle openFirst() {
    std::uint32_t count = 0;
    EXPECT_EQ(library->deviceCount(count), kDeviceSuccess);
    DeviceHandle handle = kNoDevice;
    EXPECT_EQ(library->open(0, handle), kDeviceSuccess);
    return handle;
  }

  // A write is all or nothing here: the count must be the full 34 bytes on success and 0 on any
  // failure, so callers need to check just the status.
  DeviceStatus send(DeviceHandle handle, const ProgrammerPacket& packet) {
    std::uint32_t sent = 0;
    const DeviceStatus status = library->write(handle, packet.data(), kPacketSize, sent);
    EXPECT_EQ(sent, status == kDeviceSuccess ? kPacketSize : 0);
    return status;
  }

  // The result is cut to the bytes that came, so a short read shows in its size. A test that
  // expects a failure names the status and usually checks that the result is empty.
  std::vector<std::uint8_t> receive(DeviceHandle handle, std::uint32_t size,
                                    DeviceStatus expected = kDeviceSuccess) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t got = 0;
    EXPECT_EQ(library->read(handle, bytes.data(), size, got), expected);
    bytes.resize(got);
    return bytes;
  }

  // The page at kPageAddress holds 0, 1, 2, ... and the eight replies to 'h' carry it.
  std::vector<std::uint8_t> fillPage() {
    // Eight chunks of 32 bytes make 256 values, so each byte value occurs once in the page and a
    // lost or swapped byte can't go unnoticed.
    std::vector<std::uint8_t> replies;
    for (std::uint32_t chunk = 0; chunk < kChunksPerPage; ++chunk) {
      // A reply is two header bytes, the letter and a marker that counts up with the chunk,
      // followed by the 32 data bytes: 34 in all.
      replies.insert(replies.end(), {'h', static_cast<std::uint8_t>(kChunkMarker + chunk)});
      for (std::uint32_t i = 0; i < kChunkSize; ++i) {
        // Chunk 1, byte 0 gives 32, stored at 0x081320. The last, chunk 7, byte 31, gives 255, so
        // the cast loses nothing.
        const auto value = static_cast<std::uint8_t>(chunk * kChunkSize + i);
        pager.setAt(kPageAddress + chunk * kChunkSize + i, value);
        replies.push_back(value);
      }
    }
    return replies;
  }

  // Both pagers are declared before the testbed, and so outlive it: the emulated devices hold
  // plain pointers to them.
  PagerFlash pager;
  PagerFlash secondPager;
  UsbTestbed testbed;  // declared before the library: libusb has to exit before the testbed goes
  std::unique_ptr<DeviceLibrary> library;
};

// ---- Enumeration

TEST_F(UsbDeviceLibraryTest, TellsEachProgrammerByItsPort) {
  // Ports are numbered in the order of plugging in: 1-1, 1-2, 1-3. The first and third share a
  // serial, so the port is all that tells them apart.
  plug(named("vestra-writer"));
  plug(named("other"));
  plug(named("vestra-writer"));
  start();
  const AttachedDevices attached = listAttachedDevices(*library);
  ASSERT_EQ(attached.status, kDeviceSuccess);
  ASSERT_EQ(attached.devices.size(), 3u);
  EXPECT_EQ(attached.devices[1].port, "1-2");
  EXPECT_EQ(programmerPorts(attached.devices, kProgrammerSerial), (std::vector<std::string>{"1-1", "1-3"}));
}

// Two programmers in two ports WRITE at once; the second is pulled out half-way. The first ends
// verified with its own identity, the second's pager keeps its old header page.
TEST_F(UsbDeviceLibraryTest, OneOfTwoProgrammersUnpluggedMidWriteLeavesTheOtherToFinish) {
  plug(named("vestra-writer"));
  EmulatedProgrammer& second = testbed.plug(named("vestra-writer"), &secondPager);
  // Packet numbers count what the device takes as well as the replies it sends, so 500 falls amid
  // the exchange and not after 500 written packets.
  second.injectFault(LinkFault::unplug, 500);
  start();
  PagerSettings first;
  // These values are the first identity, which station 0 must get; they are read back from its
  // pager below.
  first.address.address[0] = 4000;
  first.address.inc = 1;
  first.function.serialNumber = "0000000400";
  IdentityCounter counter(first, 8);
  WriteStations stations;
  ASSERT_TRUE(stations.open(*library, {"1-1", "1-2"}, counter, 8));
  // The results stand in the order of the ports given to open, so the pulled programmer's failure
  // comes second and leaves the first result alone.
  EXPECT_EQ(stations.writeAll(),
            (std::vector<TransferResult>{TransferResult::ok, TransferResult::linkFailed}));
  PagerSettings held;
  decodeSettings(pager.toImage(), held);
  EXPECT_EQ(held.address.address[0], 4000u);
  EXPECT_EQ(held.function.serialNumber, "0000000400");
  EXPECT_FALSE(secondPager.toImage().hasMagic()) << "the header page is written last";
  EXPECT_EQ(stations[0].observer.messages(), (std::vector<std::string>{"Write OK!!! [information]"}));
  EXPECT_EQ(stations[1].observer.messages(),
            (std::vector<std::string>{"USB device error,Please reinsert the USB decive !!! [error]"}));
}

TEST_F(UsbDeviceLibraryTest, ListsTheDevicesWhoseIdsAreListedInPortOrder) {
  plug(named("first"));
  plug(named("other", {0x1234, 0x5678}));
  plug(named("third", {0x10c4, 0xea60}));
  plug(named("fourth"));
  struct Case {
    const char* ids;  // PAGERPROG_USB_IDS; nullptr leaves it unset
    std::vector<std::string> serials;
  };
  // Unset and empty both mean the built-in id. Spaces and capitals in the list are accepted, and
  // its order has no effect: 10c4:EA60 is listed first, yet "first" still precedes "third". An id
  // that matches nothing gives an empty list, not an error.
  for (const Case& c :
       {Case{nullptr, {"first", "fourth"}}, Case{"", {"first", "fourth"}}, Case{"1234:5678", {"other"}},
        Case{" 10c4:EA60 , 10c4:ea61", {"first", "third", "fourth"}}, Case{"dead:beef", {}}}) {
    SCOPED_TRACE(c.ids ? c.ids : "(unset)");
    if (c.ids) {
      ::setenv(kUsbIdsVariable, c.ids, 1);
    } else {
      ::unsetenv(kUsbIdsVariable);
    }
    // A fresh library for each case, so that the list just set is the one that counts.
    start();
    EXPECT_EQ(serials(), c.serials);
  }
}

TEST_F(UsbDeviceLibraryTest, AMalformedIdListFailsEveryCallWithItsOwnStatus) {
  // The device matches the first, well-formed entry of the list; one entry without a product id
  // still spoils the whole list.
  plug();
  ::setenv(kUsbIdsVariable, "10c4:ea61,10c4", 1);
  start();
  // Starts at 7 so that the check for 0 shows the failing call cleared it.
  std::uint32_t count = 7;
  std::string text;
  DeviceHandle handle = kNoDevice;
  EXPECT_EQ(library->deviceCount(count), kDeviceBadIdList);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(library->deviceString(0, text, 0), kDeviceBadIdList);
  EXPECT_EQ(library->open(0, handle), kDeviceBadIdList);
  EXPECT_EQ(handle, kNoDevice);
  EXPECT_NE(describeDeviceStatus(kDeviceBadIdList).find(kUsbIdsVariable), std::string::npos);
}

TEST_F(UsbDeviceLibraryTest, GivesEachDevicesStrings) {
  UsbIdentity other = named("other-writer");
  other.product = "Other Bridge";
  other.manufacturer = "Elsewhere";
  UsbIdentity stalling = named("vestra-writer");
  // Just the serial request stalls. Device 3 therefore gives an I/O error for option 0 but still
  // tells its product.
  stalling.serialFails = true;
  plug(other);
  plug(named("vestra-writer"));
  plug(named(""));
  plug(stalling);
  start();
  std::uint32_t count = 0;
  ASSERT_EQ(library->deviceCount(count), kDeviceSuccess);
  ASSERT_EQ(count, 4u);
  struct Case {
    std::uint32_t index;
    std::uint32_t option;
    DeviceStatus status;
    std::string text;
  };
  // Device 2 has no serial, which is a success with empty text. Device 4 is one past the last, and
  // option 3 one past the known strings.
  for (const Case& c :
       {Case{0, 0, kDeviceSuccess, "other-writer"}, Case{1, 0, kDeviceSuccess, "vestra-writer"},
        Case{0, 1, kDeviceSuccess, "Other Bridge"}, Case{0, 2, kDeviceSuccess, "Elsewhere"},
        Case{1, 1, kDeviceSuccess, "Pager Programmer"}, Case{2, 0, kDeviceSuccess, ""},
        Case{3, 0, kDeviceIoError, ""}, Case{3, 1, kDeviceSuccess, "Pager Programmer"},
        Case{4, 0, kDeviceNotFound, ""}, Case{1, 3, kDeviceInvalidOption, ""}}) {
    SCOPED_TRACE(testing::Message() << "device " << c.index << " option " << c.option);
    // The filler proves that an empty string is written out and not merely left as it was. After a
    // failure the text is not checked.
    std::string text = "unchanged";
    EXPECT_EQ(library->deviceString(c.index, text, c.option), c.status);
    if (c.status == kDeviceSuccess) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// ---- Open and close

TEST_F(UsbDeviceLibraryTest, OpenSwitchesTheBridgeOnAndCloseSwitchesItOff) {
  EmulatedProgrammer& device = plug();
  start();
  const DeviceHandle handle = openFirst();
  EXPECT_NE(handle, kNoDevice);
  EXPECT_EQ(device.vendorRequests(), (std::vector<ControlRequest>{kPrepare, kEnable}));
  EXPECT_TRUE(device.interfaceClaimed());
  std::string serial;
  EXPECT_EQ(library->deviceString(0, serial, 0), kDeviceSuccess) << "the open device still tells its serial";
  EXPECT_EQ(serial, "vestra-writer");

  EXPECT_EQ(library->close(handle), kDeviceSuccess);
  EXPECT_EQ(device.vendorRequests(), (std::vector<ControlRequest>{kPrepare, kEnable, kDisable}));
  EXPECT_FALSE(device.interfaceClaimed());
}

TEST_F(UsbDeviceLibraryTest, TakesTheInterfaceFromAKernelDriverAndGivesItBack) {
  UsbIdentity bound;
  bound.kernelDriver = "usbserial_generic";
  EmulatedProgrammer& device = plug(bound);
  start();
  const DeviceHandle handle = openFirst();
  EXPECT_TRUE(device.interfaceClaimed());
  // While the library holds the interface no driver is bound; closing must bind the same one
  // again, or the system would lose its use of the device.
  EXPECT_EQ(device.kernelDriver(), "");
  library->close(handle);
  EXPECT_EQ(device.kernelDriver(), "usbserial_generic");
}

TEST_F(UsbDeviceLibraryTest, ASecondOpenOfTheSameDeviceIsBusy) {
  plug();
  start();
  const DeviceHandle first = openFirst();
  DeviceHandle second = kNoDevice;
  EXPECT_EQ(library->open(0, second), kDeviceBusy);
  // A refused open must not leave a handle behind that could be taken for the first one's.
  EXPECT_EQ(second, kNoDevice);
  library->close(first);
  EXPECT_EQ(library->open(0, second), kDeviceSuccess) << "free again once closed";
}

TEST_F(UsbDeviceLibraryTest, RefusesHandlesItDidNotHandOut) {
  plug();
  start();
  const DeviceHandle handle = openFirst();
  std::uint8_t byte = 0;
  std::uint32_t count = 0;
  // Three kinds of wrong handle are tried: one not given out, the no-device value, and one already
  // closed, which must not close twice.
  EXPECT_EQ(library->read(handle + 1, &byte, 1, count), kDeviceInvalidHandle);
  EXPECT_EQ(library->write(kNoDevice, &byte, 1, count), kDeviceInvalidHandle);
  EXPECT_EQ(library->close(handle), kDeviceSuccess);
  EXPECT_EQ(library->close(handle), kDeviceInvalidHandle);
  EXPECT_EQ(library->write(handle, &byte, 1, count), kDeviceInvalidHandle);
}

TEST_F(UsbDeviceLibraryTest, WithoutPermissionTheFailureSaysHowToGetIt) {
  const EmulatedProgrammer& device = plug();
  testbed.denyAccess(device);
  start();
  std::uint32_t count = 0;
  ASSERT_EQ(library->deviceCount(count), kDeviceSuccess) << "listing needs no access to the node";
  ASSERT_EQ(count, 1u);
  std::string serial;
  DeviceHandle handle = kNoDevice;
  {
    // Root passes any file mode, so the override is dropped for these two calls alone and comes
    // back at the end of the block. Reading a string needs the node opened, unlike counting.
    const WithoutAccessOverride asUser;
    EXPECT_EQ(library->deviceString(0, serial, 0), kDeviceNoPermission);
    EXPECT_EQ(library->open(0, handle), kDeviceNoPermission);
  }
  EXPECT_EQ(handle, kNoDevice);
  EXPECT_NE(describeDeviceStatus(kDeviceNoPermission).find("60-pagerprog.rules"), std::string::npos);
}

// ---- Transfers

TEST_F(UsbDeviceLibraryTest, SendsPacketsToThePagerAndReadsItsReplies) {
  plug();
  start();
  const std::vector<std::uint8_t> replies = fillPage();
  const DeviceHandle handle = openFirst();

  ASSERT_EQ(send(handle, command(Command::readPage, kPageAddress)), kDeviceSuccess);
  for (std::uint32_t chunk = 0; chunk < kChunksPerPage; ++chunk) {
    // One command brings eight replies, read one by one. Chunk 2, for example, must equal bytes 68
    // to 101 of the expected stream.
    const auto begin = replies.begin() + chunk * kPacketSize;
    EXPECT_EQ(receive(handle, kPacketSize), std::vector<std::uint8_t>(begin, begin + kPacketSize));
  }

  // The mask clears the low 12 bits, turning 0x081300 into 0x081000, the start of the sector that
  // holds the page.
  ASSERT_EQ(send(handle, command(Command::eraseSector, kPageAddress & ~0xFFFu)), kDeviceSuccess);
  EXPECT_EQ(receive(handle, kPacketSize).size(), kPacketSize);
  EXPECT_EQ(pager.at(kPageAddress + 1), 0xFF) << "the erase reached the pager";
}

TEST_F(UsbDeviceLibraryTest, HandsOutTheReplyStreamInWhateverSizesAreAskedFor) {
  plug();
  start();
  const std::vector<std::uint8_t> replies = fillPage();
  library->setTimeouts(100, 100);
  const DeviceHandle handle = openFirst();
  ASSERT_EQ(send(handle, command(Command::readPage, kPageAddress)), kDeviceSuccess);

  std::vector<std::uint8_t> stream;
  // The sizes add up to 272, the eight replies of 34. The first two split one reply, 100 ends two
  // bytes short of the fourth reply's end, and 138 takes the rest.
  for (const std::uint32_t size : {1u, 33u, 100u, 138u}) {
    const auto part = receive(handle, size);
    stream.insert(stream.end(), part.begin(), part.end());
  }
  EXPECT_EQ(stream, replies);
  EXPECT_TRUE(receive(handle, 1, kDeviceTimeout).empty()) << "nothing more came";
}

TEST_F(UsbDeviceLibraryTest, AReadTimesOutWhenTheReplyDoesNotCome) {
  plug();
  start();
  library->setTimeouts(100, 100);
  const DeviceHandle handle = openFirst();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(receive(handle, kPacketSize, kDeviceTimeout).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2))
      << "the time-out set, not the 5 s default";

  ASSERT_EQ(send(handle, command(Command::eraseSector, 0x081000)), kDeviceSuccess);
  // Two packets are asked for and one comes: a partial read counts as success, while a read with
  // no bytes at all is a time-out.
  EXPECT_EQ(receive(handle, 2 * kPacketSize).size(), kPacketSize)
      << "what came within the time-out is handed out, fewer bytes than asked for";
  ASSERT_EQ(send(handle, command(Command::eraseSector, 0x082000)), kDeviceSuccess);
  EXPECT_EQ(receive(handle, kPacketSize).size(), kPacketSize) << "the link works on after a time-out";
}

TEST_F(UsbDeviceLibraryTest, AWriteTimesOutWhenTheDeviceDoesNotTakeThePacket) {
  EmulatedProgrammer& device = plug();
  start();
  library->setTimeouts(100, 100);
  const DeviceHandle handle = openFirst();
  // Opening sends control requests, which don't count as packets, so number 0 is the first command
  // sent below. The second try has number 1 or later and goes through.
  device.injectFault(LinkFault::timeout, 0);
  EXPECT_EQ(send(handle, command(Command::eraseSector, 0x081000)), kDeviceTimeout);
  ASSERT_EQ(send(handle, command(Command::eraseSector, 0x081000)), kDeviceSuccess);
  EXPECT_EQ(receive(handle, kPacketSize).size(), kPacketSize) << "the link works on after a time-out";
}

TEST_F(UsbDeviceLibraryTest, UnpluggingFailsTheWaitingReadAndEveryLaterCall) {
  EmulatedProgrammer& device = plug();
  start();
  const DeviceHandle handle = openFirst();
  // The read runs on its own thread because it blocks. Unplugging waits until its URB is pending,
  // or the read might start on a removed device and test something else.
  auto waiting = std::async(std::launch::async, [&] { return receive(handle, kPacketSize, kDeviceGone); });
  while (!device.readWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  testbed.unplug(device);

  EXPECT_TRUE(waiting.get().empty());
  EXPECT_EQ(send(handle, command(Command::readPage, kPageAddress)), kDeviceGone);
  // Closing still succeeds on a removed device, so the handle can be given up in the normal way.
  EXPECT_EQ(library->close(handle), kDeviceSuccess);
  std::uint32_t count = 1;
  EXPECT_EQ(library->deviceCount(count), kDeviceSuccess);
  EXPECT_EQ(count, 0u);
  DeviceHandle again = kNoDevice;
  EXPECT_EQ(library->open(0, again), kDeviceNotFound);
}

TEST_F(UsbDeviceLibraryTest, APluggedInProgrammerIsListedAtTheNextCount) {
  EmulatedProgrammer& device = plug();
  start();
  testbed.unplug(device);
  EXPECT_TRUE(serials().empty());
  testbed.plugInAgain(device);
  // Counting again is enough to find the device; the library isn't restarted. It must then be
  // opened anew, since plugging in starts a new connection.
  EXPECT_EQ(serials(), std::vector<std::string>{"vestra-writer"});
  const DeviceHandle handle = openFirst();
  ASSERT_EQ(send(handle, command(Command::eraseSector, 0x081000)), kDeviceSuccess);
  EXPECT_EQ(receive(handle, kPacketSize).size(), kPacketSize);
}

}  // namespace
}  // namespace pager::test
