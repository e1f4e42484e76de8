#pragma once
// For the file of each verb: its subcommand and its run, with options that live as long as both.

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/Verb.h"

namespace pager::cli {

// Every verb that reads an image takes only a file of exactly the image's size, or standard input.
inline constexpr const char* kImageFileHelp =
    "image file (.sav) of exactly 23,552 bytes; - for standard input";

template <class Options>
struct AddedVerb {
  CLI::App* command;                 // add the verb's options and positionals here
  std::shared_ptr<Options> options;  // ... bound to these fields
};

// Adds subcommand `name`; when the command line chooses it, `run` gets the parsed options.
template <class Options>
AddedVerb<Options> addVerb(CLI::App& app, std::vector<Verb>& verbs, const char* name, const char* help,
                           int (*run)(const Options&, const CommonOptions&), const CommonOptions& common) {
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand(name, help);
  verbs.push_back({command, [options, run, &common] { return run(*options, common); }});
  return {command, options};
}

}  // namespace pager::cli
