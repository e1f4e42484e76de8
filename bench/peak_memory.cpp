// peak_memory OUT COMMAND [ARGUMENT...]: runs COMMAND with this process's standard streams and
// writes its peak resident memory, in kilobytes, to the file OUT; exits with its exit status.
//
// For a benchmark that measures a command's memory: a child started straight from the benchmark's
// own large process begins with that process's resident memory counted in its peak (the kernel
// keeps the high mark across exec), so the benchmark starts this small program, whose child's peak
// is the command's own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_memory OUT COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const pid_t pid = ::fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
