#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "SoundServer.h"
#include "paging/AudioPlayer.h"
#include "paging/PageAudio.h"
#include "paging/PocsagTransmission.h"
#include "paging/ReceiveCheck.h"
#include "paging/ReceiverProcess.h"
#include "paging/WavFile.h"
#include "support/EnvironmentVariable.h"
#include "support/Multimon.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 22050;

TEST(AudioPlayer, SaysSoWhenNoSoundServerListens) {
  testing::EnvironmentVariable server("PULSE_SERVER", "unix:/nonexistent/pagerprog/native");
  const std::vector<std::int16_t> samples(2205, 1000);
  const PlayResult played = playAudio(samples, kRate);
  EXPECT_FALSE(played.ok);
  EXPECT_EQ(played.message,
            "the sound server (PulseAudio or PipeWire) cannot be reached: Connection refused");
}

// The null sink's monitor at the decoder's rate, as raw samples on standard output.
std::vector<std::string> recorder() {
  return {"parec",
          "-d",
          std::string(test::kNullSink) + ".monitor",
          "--raw",
          "--format=s16le",
          "--channels=1",
          "--rate=22050",
          "--latency-msec=20"};
}

class PlayedAudio : public testing::TempFolder {};

// What the default output plays, recorded from its monitor, is heard by multimon-ng and by the
// receive check exactly as it was sent.
TEST_F(PlayedAudio, IsHeardFromTheDefaultOutputsMonitor) {
  const test::SoundServer server;
  if (!server.problem().empty()) GTEST_SKIP() << "no sound server for this test: " << server.problem();
  const PocsagPage page{1234567, 3, PageKind::alphanumeric, "TEST 1234567 0000012345 14:05"};
  const TransmissionResult sent = encodeTransmission({&page, 1});
  ASSERT_TRUE(sent.ok) << sent.message;
  // A second of silence first, for both recorders to be listening before the preamble starts.
  std::vector<std::int16_t> audio(kRate, 0);
  const std::vector<std::int16_t> tones =
      pageAudio(sent.transmission.bits(), {1200, kRate, 0.5, Polarity::normal});
  audio.insert(audio.end(), tones.begin(), tones.end());

  ReceiveSettings receive;
  receive.command = "parec -d " + std::string(test::kNullSink) +
                    ".monitor --raw --format=s16le --channels=1 "
                    "--rate={rate} --latency-msec=20";
  std::string error;
  const std::unique_ptr<ReceiveCheck> check = ReceiveCheck::start(receive, "", error);
  ASSERT_NE(check, nullptr) << error;
  std::optional<ReceiverProcess> recording = ReceiverProcess::start(recorder(), error);
  ASSERT_TRUE(recording) << error;
  std::vector<char> bytes;
  ASSERT_EQ(recording->read(bytes, std::chrono::steady_clock::now() + 10s), ReceiverRead::data)
      << recording->endText();
  bytes.clear();

  // Played while the recording is read, as the recorder waits for no one.
  PlayResult played;
  std::atomic<bool> playing{true};
  std::thread player([&] {
    played = playAudio(audio, kRate);
    playing = false;
  });
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (playing && recording->read(bytes, deadline) == ReceiverRead::data) {
  }
  player.join();
  ASSERT_TRUE(played.ok) << played.message;
  // Half a second more, for what the monitor still buffers.
  const std::size_t wanted = bytes.size() + kRate;
  while (bytes.size() < wanted && recording->read(bytes, deadline) == ReceiverRead::data) {
  }
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  const std::filesystem::path wav = folder() / "recorded.wav";
  ASSERT_TRUE(writeWav(wav, samples, kRate).ok);
  const std::vector<testing::HeardPage> heard =
      testing::heardPages(wav, 1200, Polarity::normal, PageKind::alphanumeric, folder());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].address, page.address);
  EXPECT_EQ(heard[0].function, page.function);
  EXPECT_TRUE(testing::heardAsSent(heard[0].text, page.text, page.kind)) << heard[0].text;

  const ReceiveReport report = check->await({page});
  EXPECT_TRUE(report.allHeard) << report.lines.at(0);
}

}  // namespace
}  // namespace pager
