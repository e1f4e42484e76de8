#pragma once
// pagerctl's standard output as the verbs print to it through std::cout. A write that fails (a
// full disk, a closed pipe: SIGPIPE is ignored, so a closed pipe is the error EPIPE) is kept with
// the system's reason; what follows is dropped. Every verb's output is checked once it has ended,
// so that no verb ends well with its output cut short.

#include <string>

namespace pager::cli {

// Sends std::cout to standard output through a buffer that keeps the first failure, for the
// life of the process; once only.
void useCheckedStandardOutput();

// Flushes std::cout; true when everything printed so far has reached standard output.
bool standardOutputWorks();

// Prints on stderr, once for the whole run, the one line that says why standard output failed:
// "pagerctl: standard output: No space left on device".
void reportOutputFailure();

// The exit status of a verb that ended with `status`, once its output has been flushed: `status`
// while standard output works; otherwise, after reportOutputFailure, at least exitBadInput, as an
// output cut short is no success and no mere difference.
int statusWithOutput(int status);

}  // namespace pager::cli
