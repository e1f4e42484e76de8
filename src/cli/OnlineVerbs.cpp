#include "cli/OnlineVerbs.h"

#include "cli/ProbeVerb.h"
#include "cli/ReadVerb.h"
#include "cli/VerbRegistration.h"
#include "cli/WriteVerb.h"

namespace pager::cli {

namespace {

void addRead(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [read, options] =
      addVerb(app, verbs, "read",
              "READ the pager on the programmer into an image file, written only when the pager's image "
              "begins with \"SUN9\"; ReadData.TXT is left in the current folder",
              runRead, common);
  read->add_option("-o,--output", options->outputPath, "image file to write")
      ->required()
      ->type_name("OUT.sav");
}

void addWrite(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [write, options] = addVerb(
      app, verbs, "write",
      "WRITE the settings of an image file into pagers, verifying every page; the file is not modified",
      runWrite, common);
  write->add_option("IMAGE", options->imagePath, kImageFileHelp)->required()->type_name("FILE");
  write->add_flag("--inc-address", options->incAddress, "advance address 1 after each verified WRITE");
  write->add_flag("--inc-serial", options->incSerial, "advance the serial number after each verified WRITE");
  write
      ->add_option("--count", options->count, "pagers to program, pressing Enter before each after the first")
      ->check(CLI::PositiveNumber)
      ->type_name("N")
      ->capture_default_str();
  write->add_flag("--force", options->force,
                  "write an image that does not begin with \"SUN9\" (an erased or foreign image), which is "
                  "refused without it");
}

void addProbe(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addVerb(app, verbs, "probe",
          "list the devices with their serial strings and say which one is the programmer", runProbe, common);
}

}  // namespace

void addOnlineVerbs(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addRead(app, common, verbs);
  addWrite(app, common, verbs);
  addProbe(app, common, verbs);
}

}  // namespace pager::cli
