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
              "begins with \"SUN9\"; the files are checked before the READ starts and \"Read OK!!!\" "
              "is printed once they are in place (on stderr when a file goes to stdout)",
              runRead, common);
  read->add_option("-o,--output", options->outputPath,
                   "image file to write; - for standard output, refused when that is a terminal (an "
                   "image is binary)")
      ->required()
      ->type_name("OUT.sav");
  read->add_option("--dump", options->dumpPath,
                   "also write the header page as hex, in the format of the window's ReadData.TXT, to "
                   "FILE; - for standard output (default: no dump)")
      ->type_name("FILE");
}

void addWrite(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [write, options] = addVerb(
      app, verbs, "write",
      "WRITE the settings of an image file into pagers, verifying every page; the file is not modified",
      runWrite, common);
  write->add_option("IMAGE", options->imagePath, "image file (.sav); - for standard input (with --count 1)")
      ->required()
      ->type_name("FILE");
  write->add_flag("--inc-address", options->incAddress, "advance address 1 after each verified WRITE");
  write->add_flag("--inc-serial", options->incSerial, "advance the serial number after each verified WRITE");
  write
      ->add_option("--count", options->count, "pagers to program, pressing Enter before each after the first")
      ->check(CLI::PositiveNumber)
      ->type_name("N")
      ->capture_default_str();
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
