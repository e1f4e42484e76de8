#include <gtest/gtest.h>

#include <vector>

#include "paging/AudioPlayer.h"
#include "support/EnvironmentVariable.h"

namespace pager {
namespace {

TEST(AudioPlayer, SaysSoWhenNoSoundServerListens) {
  testing::EnvironmentVariable server("PULSE_SERVER", "unix:/nonexistent/pagerprog/native");
  const std::vector<std::int16_t> samples(2205, 1000);
  const PlayResult played = playAudio(samples, 22050);
  EXPECT_FALSE(played.ok);
  EXPECT_EQ(played.message,
            "the sound server (PulseAudio or PipeWire) cannot be reached: Connection refused");
}

}  // namespace
}  // namespace pager
