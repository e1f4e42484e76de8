#pragma once
// The options with which pagerctl chooses where a test page goes, once per run; `page` and
// `write --test-page` share them, and send through the core's sendTestPage.

#include <string>

#include "paging/TestPageSend.h"

namespace CLI {
class App;
}

namespace pager::cli {

// Adds -o (with `wavHelp`, its value shown as `wavName`), --play, --tap and its options,
// --sample-rate, --level and the receive check's options to `command`.
void addPageOutputOptions(CLI::App& command, PageOutputOptions& options, const std::string& wavHelp,
                          const std::string& wavName);

// Sends `page` to the output the options choose; `wavPath` is the file the WAV output writes, "-"
// for standard output.
PageSent sendTestPage(const PageOutputOptions& options, const TestPage& page, const std::string& wavPath);

}  // namespace pager::cli
