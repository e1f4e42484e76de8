#pragma once
// A serial port in raw mode, as a paging terminal or an on-site transmitter is reached: bytes out,
// and bytes in with a deadline, so that every wait of a protocol over it ends.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pager {

// The character framings TAP terminals offer: 7 data bits with even parity is the protocol's
// traditional one, 8 data bits without parity the one of most newer transmitters.
enum class SerialFraming { sevenEvenOne, eightNoneOne };

struct SerialSettings {
  int baud = 1200;
  SerialFraming framing = SerialFraming::sevenEvenOne;
};

// The speeds a TAP terminal answers at.
bool isSerialBaud(int baud);

enum class SerialRead { byte, timedOut, failed };

class SerialPort {
 public:
  // Opens `path` raw at `settings`; on failure returns nothing and says why in `error`, naming the
  // port.
  static std::optional<SerialPort> open(const std::string& path, const SerialSettings& settings,
                                        std::string& error);
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();

  const std::string& path() const { return path_; }
  // Writes all of `bytes` by `deadline`; false with `error` when the port fails or stays full, as a
  // line held up by its flow control does.
  bool write(std::string_view bytes, std::chrono::steady_clock::time_point deadline, std::string& error);
  // Reads one byte, waiting no later than `deadline`.
  SerialRead read(char& byte, std::chrono::steady_clock::time_point deadline, std::string& error);

 private:
  SerialPort(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
  int descriptor_ = -1;
  std::string path_;
};

}  // namespace pager
