#pragma once
// The receive check: the technician's receiver command runs from before the page goes out, its
// audio (raw signed 16-bit little-endian mono) is decoded as it comes, and the check tells, for
// each page asked for, whether it was heard on its address with its function and text. Heard
// means heard by that receiver, never that the pager took it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "paging/HeardPage.h"
#include "paging/PocsagPage.h"
#include "paging/ReceiverProcess.h"

namespace pager {

struct ReceiveSettings {
  // "{frequency}" becomes the image's receive frequency in Hz, "{rate}" the sample rate.
  std::string command;
  int sampleRate = 22050;
  std::chrono::milliseconds listen{15000};  // after the page went out
};

struct ReceiveReport {
  bool allHeard = false;
  std::vector<std::string> lines;  // one for each page asked for
};

// The receive frequency "ddd.dddd" (MHz) in Hz, or 0 when the image holds none.
std::uint64_t frequencyHertz(std::string_view frequency);

class ReceiveCheck {
 public:
  // Starts the receiver for an image whose receive frequency is `frequency` (as the image holds it);
  // on failure returns nothing and says why in `error`.
  static std::unique_ptr<ReceiveCheck> start(const ReceiveSettings& settings, std::string_view frequency,
                                             std::string& error);
  ReceiveCheck(const ReceiveCheck&) = delete;
  ReceiveCheck& operator=(const ReceiveCheck&) = delete;
  ~ReceiveCheck();

  // Waits until every page of `wanted` is heard, the command ends or the listening time is up.
  ReceiveReport await(const std::vector<PocsagPage>& wanted);

 private:
  ReceiveCheck(ReceiverProcess process, const ReceiveSettings& settings, std::string program);
  void listen();
  bool allHeard(const std::vector<PocsagPage>& wanted) const;
  std::string reportOn(const PocsagPage& wanted) const;

  ReceiverProcess process_;
  ReceiveSettings settings_;
  std::string program_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HeardPage> heard_;
  bool ended_ = false;
  std::string endText_;
  bool stopping_ = false;
  std::thread listener_;
};

}  // namespace pager
