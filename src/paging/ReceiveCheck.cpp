#include "paging/ReceiveCheck.h"

#include <algorithm>
#include <map>

#include "paging/CommandWords.h"
#include "paging/PocsagDecoder.h"
#include "paging/SecondsText.h"

namespace pager {
namespace {

using Clock = std::chrono::steady_clock;

// How often the listener looks up from the receiver's output to see whether it should stop.
constexpr std::chrono::milliseconds kListenSlice{20};

bool isWanted(const HeardPage& page, const PocsagPage& wanted) {
  return page.address == wanted.address && page.function == wanted.function &&
         page.text(wanted.kind) == wanted.text;
}

// What was heard on an address: "function C \"TEST 1234567\" at 1200 bit/s".
std::string describe(const HeardPage& page, PageKind kind) {
  return std::string("function ") + functionLetter(page.function) + " \"" + page.text(kind) + "\" at " +
         std::to_string(page.bitRate) + " bit/s" + (page.inverted ? " inverted" : "") +
         (page.intact ? "" : ", damaged");
}

}  // namespace

std::uint64_t frequencyHertz(std::string_view frequency) {
  std::uint64_t hertz = 0;
  int decimals = -1;
  for (const char c : frequency) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return 0;
    hertz = hertz * 10 + static_cast<std::uint64_t>(c - '0');
    if (decimals >= 0) ++decimals;
  }
  for (int place = std::max(decimals, 0); place < 6; ++place) hertz *= 10;
  return decimals > 6 ? 0 : hertz;
}

std::unique_ptr<ReceiveCheck> ReceiveCheck::start(const ReceiveSettings& settings, std::string_view frequency,
                                                  std::string& error) {
  std::optional<std::vector<std::string>> words = commandWords(settings.command, error);
  if (!words) return nullptr;
  const std::uint64_t hertz = frequencyHertz(frequency);
  const bool wantsFrequency = std::any_of(words->begin(), words->end(), [](const std::string& word) {
    return word.find("{frequency}") != std::string::npos;
  });
  if (wantsFrequency && hertz == 0) {
    error =
        "the image holds no receive frequency (function.frequency) for the receiver command's {frequency}";
    return nullptr;
  }
  const std::vector<std::string> filled =
      fillPlaceholders(std::move(*words),
                       {{"frequency", std::to_string(hertz)}, {"rate", std::to_string(settings.sampleRate)}});
  std::optional<ReceiverProcess> process = ReceiverProcess::start(filled, error);
  if (!process) return nullptr;
  return std::unique_ptr<ReceiveCheck>(new ReceiveCheck(std::move(*process), settings, filled.front()));
}

ReceiveCheck::ReceiveCheck(ReceiverProcess process, const ReceiveSettings& settings, std::string program)
    : process_(std::move(process)), settings_(settings), program_(std::move(program)) {
  listener_ = std::thread([this] { listen(); });
}

ReceiveCheck::~ReceiveCheck() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  listener_.join();
}

void ReceiveCheck::listen() {
  PocsagDecoder decoder(settings_.sampleRate);
  std::vector<char> bytes;
  std::vector<std::int16_t> samples;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    const ReceiverRead read = process_.read(bytes, Clock::now() + kListenSlice);
    const std::size_t whole = bytes.size() / 2;
    samples.resize(whole);
    for (std::size_t i = 0; i < whole; ++i)
      samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole * 2));
    decoder.decode(samples);
    if (read == ReceiverRead::ended) decoder.finish();
    std::string endText = read == ReceiverRead::ended ? process_.endText() : std::string{};
    std::lock_guard lock(mutex_);
    heard_ = decoder.heard();
    if (read == ReceiverRead::ended) {
      ended_ = true;
      endText_ = std::move(endText);
    }
    changed_.notify_all();
    if (ended_) return;
  }
}

bool ReceiveCheck::allHeard(const std::vector<PocsagPage>& wanted) const {
  return std::all_of(wanted.begin(), wanted.end(), [this](const PocsagPage& page) {
    return std::any_of(heard_.begin(), heard_.end(), [&](const HeardPage& h) { return isWanted(h, page); });
  });
}

std::string ReceiveCheck::reportOn(const PocsagPage& wanted) const {
  const std::string address = std::to_string(wanted.address);
  for (const HeardPage& page : heard_)
    if (isWanted(page, wanted)) return "heard on address " + address + ": " + describe(page, wanted.kind);
  std::string line = "not heard on address " + address;
  line += ended_ ? ": the receiver command " + program_ + " " + endText_
                 : " within " + secondsText(settings_.listen);
  std::vector<std::string> others;
  for (const HeardPage& page : heard_)
    others.push_back("address " + std::to_string(page.address) + " " + describe(page, wanted.kind));
  if (!others.empty()) {
    line += "; heard instead:";
    for (const std::string& other : others) line += " " + other + ";";
    line.pop_back();
  }
  return line;
}

ReceiveReport ReceiveCheck::await(const std::vector<PocsagPage>& wanted) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, settings_.listen, [&] { return ended_ || allHeard(wanted); });
  ReceiveReport report;
  report.allHeard = allHeard(wanted);
  for (const PocsagPage& page : wanted) report.lines.push_back(reportOn(page));
  return report;
}

}  // namespace pager
