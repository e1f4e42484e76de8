#pragma once
// What the user sees of the programmer link and of a READ or WRITE. The transfer calls these
// on its own thread and goes on only when a call returns; the window forwards them to its own
// thread, the command-line tool prints them. While a call runs the transfer touches neither
// the image nor the settings, so an observer may read them.

#include <cstdint>
#include <string_view>

#include "link/DeviceLibrary.h"
#include "link/ProgrammerPacket.h"

namespace pager {

enum class MessageIcon { information, error };

inline constexpr std::string_view kReadOkMessage = "Read OK!!!";
inline constexpr std::string_view kReadErrorMessage = "Read Error!!!";
// Why a READ ends with kReadErrorMessage, for whoever wants to say more than the message.
inline constexpr std::string_view kNoConfigurationReason =
    "the pager holds no configuration: its image does not begin with \"SUN9\" (a blank or erased pager)";
inline constexpr std::string_view kWriteOkMessage = "Write OK!!!";
inline constexpr std::string_view kWriteErrorMessage = "Write Error!!!";
inline constexpr std::string_view kLinkFailureMessage = "USB device error,Please reinsert the USB decive !!!";

// What went wrong with a packet, for whoever wants to say more than kLinkFailureMessage.
struct PacketFailure {
  bool sending;               // false: a reply was being received
  DeviceStatus status;        // the library's status; 0 when only the byte count was wrong
  std::uint32_t byteCount;    // bytes moved, of 34
  ProgrammerPacket lastSent;  // the packet being sent, or the last one sent before the reply
};

class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  // A packet failed and the programmer has been closed: READ and WRITE are unavailable until it
  // is opened again. The link then shows kLinkFailureMessage.
  virtual void linkFailed(const PacketFailure& failure) = 0;
  // A modal message; returns once the user has dismissed it.
  virtual void showMessage(std::string_view text, MessageIcon icon) = 0;
};

class TransferObserver : public LinkObserver {
 public:
  virtual void setProgressRange(int lowest, int highest) = 0;
  virtual void setProgressPosition(int position) = 0;
  virtual void stepProgress() = 0;  // one page done
  // READ has decoded the image into the settings: show every page again.
  virtual void refreshAllPages() = 0;
  // WRITE has advanced address 1, or the serial number: show that page again.
  virtual void refreshAddressPage() = 0;
  virtual void refreshFunctionPage() = 0;
};

}  // namespace pager
