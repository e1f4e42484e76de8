#include "cli/OnlineVerbs.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/ProbeVerb.h"
#include "cli/ReadVerb.h"
#include "cli/WriteVerb.h"

namespace pager::cli {

namespace {

void addRead(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  auto options = std::make_shared<ReadOptions>();
  CLI::App* read = app.add_subcommand(
      "read",
      "READ the pager on the programmer into an image file, written only when the pager's image begins "
      "with \"SUN9\"; ReadData.TXT is left in the current folder");
  read->add_option("-o,--output", options->outputPath, "image file to write")
      ->required()
      ->type_name("OUT.sav");
  verbs.push_back({read, [options, &common] { return runRead(*options, common); }});
}

void addWrite(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  auto options = std::make_shared<WriteOptions>();
  CLI::App* write = app.add_subcommand(
      "write",
      "WRITE the settings of an image file into pagers, verifying every page; the file is not modified");
  write->add_option("IMAGE", options->imagePath, "image file (.sav)")->required()->type_name("FILE");
  write->add_flag("--inc-address", options->incAddress, "advance address 1 after each verified WRITE");
  write->add_flag("--inc-serial", options->incSerial, "advance the serial number after each verified WRITE");
  write
      ->add_option("--count", options->count, "pagers to program, pressing Enter before each after the first")
      ->check(CLI::PositiveNumber)
      ->type_name("N")
      ->capture_default_str();
  verbs.push_back({write, [options, &common] { return runWrite(*options, common); }});
}

void addProbe(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  CLI::App* probe = app.add_subcommand(
      "probe", "list the devices with their serial strings and say which one is the programmer");
  verbs.push_back({probe, [&common] { return runProbe(common); }});
}

}  // namespace

void addOnlineVerbs(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addRead(app, common, verbs);
  addWrite(app, common, verbs);
  addProbe(app, common, verbs);
}

}  // namespace pager::cli
