#pragma once
// The technician's receiver command as a child process: started straight from its words (no
// shell), its audio read from its standard output, the last of what it says on standard error
// kept to explain its failure, and never left behind: ending the object ends and reaps the child.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pager {

enum class ReceiverRead { data, timedOut, ended };

class ReceiverProcess {
 public:
  // Starts `words` (program first, found on PATH); on failure says why in `error`.
  static std::optional<ReceiverProcess> start(const std::vector<std::string>& words, std::string& error);
  ReceiverProcess(ReceiverProcess&& other) noexcept;
  ReceiverProcess& operator=(ReceiverProcess&&) = delete;
  ReceiverProcess(const ReceiverProcess&) = delete;
  ReceiverProcess& operator=(const ReceiverProcess&) = delete;
  ~ReceiverProcess();

  // Appends what the command printed to `bytes`, waiting no later than `deadline` for some.
  ReceiverRead read(std::vector<char>& bytes, std::chrono::steady_clock::time_point deadline);
  // After `ended`: how the command ended, with its last line on standard error.
  std::string endText();

 private:
  ReceiverProcess(int pid, int output, int errors) : pid_(pid), output_(output), errors_(errors) {}
  void readErrors();
  void stop();

  int pid_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::string lastErrors_;
};

}  // namespace pager
