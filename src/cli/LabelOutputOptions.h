#pragma once
// Where pagerctl's labels go and how they look: a PDF or PNG file, or a printer by its CUPS
// name; a roll of 62 x 29 mm labels or A4 sheets of 24; English or Chinese captions.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "labeljobs/LabelStyle.h"
#include "labeljobs/OutputTarget.h"

namespace pager::cli {

struct LabelOutputOptions {
  std::optional<std::string> file;
  std::optional<std::string> printer;
  std::string layout = "roll";
  std::string language = "en";
  std::string prefix;  // of the options' names, as added

  labels::LabelLayout chosenLayout() const;
  labels::LabelLanguage chosenLanguage() const;
};

// Adds -o/--output FILE.pdf|FILE.png, --printer, --layout and --language; with `prefix` "label-"
// (write --label), --label-output, --label-printer, --label-layout and --label-language.
void addLabelOutputOptions(CLI::App& command, LabelOutputOptions& options, const std::string& prefix = "");

// The file or printer asked for; nothing after reporting why neither can be used.
std::optional<labels::OutputTarget> chosenLabelTarget(const LabelOutputOptions& options);

}  // namespace pager::cli
