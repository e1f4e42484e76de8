#include "paging/AudioPlayer.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace pager {
namespace {

PlayResult failure(std::string_view what, int error) {
  return {false,
          "the sound server (PulseAudio or PipeWire) " + std::string(what) + ": " + pa_strerror(error)};
}

}  // namespace

PlayResult playAudio(std::span<const std::int16_t> samples, int sampleRate) {
  pa_sample_spec format{};
  format.format = PA_SAMPLE_S16LE;
  format.rate = static_cast<std::uint32_t>(sampleRate);
  format.channels = 1;
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "pagerprog", PA_STREAM_PLAYBACK, nullptr, "test page", &format,
                                    nullptr, nullptr, &error);
  if (stream == nullptr) return failure("cannot be reached", error);
  PlayResult result{true, {}};
  if (pa_simple_write(stream, samples.data(), samples.size_bytes(), &error) < 0 ||
      pa_simple_drain(stream, &error) < 0)
    result = failure("did not play the page", error);
  pa_simple_free(stream);
  return result;
}

}  // namespace pager
