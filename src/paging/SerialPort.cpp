/*
 * Opens a terminal device in raw mode and moves bytes through it under deadlines. The descriptor
 * does not block, so write and read try the call first and poll only when the line is not ready,
 * working out the time left on each round. Failures come back as text that names the port. The
 * object owns its descriptor, which moves with it and is closed at destruction.
 */
#include "paging/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace pager {
namespace {

struct BaudCode {
  int baud;
  speed_t code;
};

constexpr std::array kBauds{BaudCode{300, B300}, BaudCode{1200, B1200}, BaudCode{2400, B2400},
                            BaudCode{4800, B4800}, BaudCode{9600, B9600}};

// A speed outside the table silently becomes 1200 baud; isSerialBaud tells beforehand whether a
// speed is in it.
speed_t baudCode(int baud) {
  for (const BaudCode& known : kBauds)
    if (known.baud == baud) return known.code;
  return B1200;
}

std::string portFailure(const std::string& path, std::string_view action, int error) {
  return "serial port " + path + ": " + std::string(action) + " failed: " + std::strerror(error);
}

bool configure(int descriptor, const SerialSettings& settings) {
  termios mode{};
  if (tcgetattr(descriptor, &mode) != 0) return false;
  cfmakeraw(&mode);
  // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
  // the receiver on.
  mode.c_cflag |= CLOCAL | CREAD;
  // Cleared before the framing is set, since cfmakeraw leaves stop bits and hardware flow control
  // as the port had them. With PARODD off, PARENB means even parity.
  mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  if (settings.framing == SerialFraming::sevenEvenOne) {
    mode.c_cflag |= CS7 | PARENB;
    mode.c_iflag |= ISTRIP;
  } else {
    mode.c_cflag |= CS8;
  }
  // With both at 0 a read returns at once, giving 0 when nothing has arrived; SerialPort::read
  // therefore takes 0 as a reason to wait, not as the end.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  const speed_t speed = baudCode(settings.baud);
  cfsetispeed(&mode, speed);
  cfsetospeed(&mode, speed);
  return tcsetattr(descriptor, TCSANOW, &mode) == 0;
}

}  // namespace

bool isSerialBaud(int baud) {
  for (const BaudCode& known : kBauds)
    if (known.baud == baud) return true;
  return false;
}

std::optional<SerialPort> SerialPort::open(const std::string& path, const SerialSettings& settings,
                                           std::string& error) {
  // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the
  // opening from waiting for a carrier.
  const int descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    error = portFailure(path, "opening", errno);
    return std::nullopt;
  }
  if (!isatty(descriptor) || !configure(descriptor, settings)) {
    error = "serial port " + path + ": not a serial port that takes " + std::to_string(settings.baud) +
            " baud raw";
    ::close(descriptor);
    return std::nullopt;
  }
  // Drops bytes queued before this opening, so that an old answer is not taken for a new one.
  tcflush(descriptor, TCIOFLUSH);
  return SerialPort(descriptor, path);
}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  // The descriptor held until now goes to `other`, whose destructor closes it.
  std::swap(descriptor_, other.descriptor_);
  std::swap(path_, other.path_);
  return *this;
}

SerialPort::~SerialPort() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool SerialPort::write(std::string_view bytes, std::chrono::steady_clock::time_point deadline,
                       std::string& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    // The deadline is looked at only when the line is full; bytes the port takes at once go out
    // even after it.
    if (written < 0 && errno == EAGAIN) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        error = "serial port " + path_ + ": the line takes no more characters";
        return false;
      }
      pollfd ready{descriptor_, POLLOUT, 0};
      ::poll(&ready, 1, static_cast<int>(left.count()));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      error = portFailure(path_, "writing", errno);
      return false;
    }
    // The port may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

SerialRead SerialPort::read(char& byte, std::chrono::steady_clock::time_point deadline, std::string& error) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, &byte, 1);
    if (got == 1) return SerialRead::byte;
    // A byte already waiting is delivered even past the deadline; 0, EAGAIN and EINTR go on to the
    // wait below.
    if (got < 0 && errno != EAGAIN && errno != EINTR) {
      error = portFailure(path_, "reading", errno);
      return SerialRead::failed;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return SerialRead::timedOut;
    pollfd ready{descriptor_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      error = portFailure(path_, "waiting", errno);
      return SerialRead::failed;
    }
    // A line whose other end has hung up wakes poll at once and for ever: no answer can come.
    if ((ready.revents & POLLHUP) != 0 && (ready.revents & POLLIN) == 0) {
      error = "serial port " + path_ + ": the line hung up";
      return SerialRead::failed;
    }
  }
}

}  // namespace pager
