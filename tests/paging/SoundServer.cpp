#include "SoundServer.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "paging/ReceiverProcess.h"

namespace pager::test {
namespace {

using namespace std::chrono_literals;

// A daemonised server returns only once it serves, or fails, so this is no guess at its speed.
constexpr auto kStartLimit = 20s;

// How `words` ended, once they have: "ended with status 0", or why they could not start.
std::string runToEnd(const std::vector<std::string>& words) {
  std::string error;
  std::optional<ReceiverProcess> process = ReceiverProcess::start(words, error);
  if (!process) return error;
  std::vector<char> ignored;
  while (process->read(ignored, std::chrono::steady_clock::now() + kStartLimit) == ReceiverRead::data)
    ignored.clear();
  return process->endText();
}

}  // namespace

SoundServer::SoundServer() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pagerprog-sound-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    problem_ = "no folder for the sound server";
    return;
  }
  folder_ = pattern;
  const std::string socket = (folder_ / "native").string();
  runtime_.emplace("XDG_RUNTIME_DIR", folder_.string());
  home_.emplace("HOME", folder_.string());
  server_.emplace("PULSE_SERVER", "unix:" + socket);
  const std::string ended =
      runToEnd({"pulseaudio", "-n", "--daemonize=yes", "--use-pid-file=yes", "--exit-idle-time=-1",
                "--disable-shm=yes", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                std::string("--load=module-null-sink sink_name=") + kNullSink});
  std::ifstream pidFile(folder_ / "pulse" / "pid");
  if (!(pidFile >> pid_)) {
    problem_ = "pulseaudio did not start (" + ended + ")";
    return;
  }
  // A server that started but takes no client, as in a root without the runtime it wants.
  const std::string answered = runToEnd({"pactl", "info"});
  if (answered != "ended with status 0")
    problem_ = "pulseaudio takes no client (pactl info " + answered + ")";
}

SoundServer::~SoundServer() {
  if (pid_ > 0) {
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    ::kill(pid_, SIGTERM);
    pollfd gone{exited, POLLIN, 0};
    if (exited >= 0) {
      ::poll(&gone, 1, 10000);
      ::close(exited);
    }
  }
  server_.reset();
  home_.reset();
  runtime_.reset();
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

}  // namespace pager::test
