#pragma once
// A sound server of the test's own: PulseAudio with a private runtime folder, one null sink as the
// default output, and the environment pointing this process and its children at it, so that
// audio played "on the default output" can be recorded from the sink's monitor.

#include <filesystem>
#include <optional>
#include <string>

#include "support/EnvironmentVariable.h"

namespace pager::test {

inline constexpr const char* kNullSink = "pagetest";

class SoundServer {
 public:
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Empty when the server runs; otherwise why it could not start.
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path folder_;
  std::optional<testing::EnvironmentVariable> runtime_;
  std::optional<testing::EnvironmentVariable> home_;
  std::optional<testing::EnvironmentVariable> server_;
  int pid_ = -1;
  std::string problem_;
};

}  // namespace pager::test
