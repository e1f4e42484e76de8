/*
 * Declares the command lines of the verbs that talk to a programmer. As each subcommand is made,
 * addVerb ties it to its run function, and the options are then bound to fields of the object it
 * returns. Values with a fixed form, such as numbers and the serial number, are checked in
 * parsing, before any run function starts; files and devices are left to the run functions.
 */
#include "cli/OnlineVerbs.h"

#include <limits>
#include <string>

#include "cli/NumberOption.h"
#include "cli/ProbeVerb.h"
#include "cli/ReadVerb.h"
#include "cli/VerbRegistration.h"
#include "cli/WriteVerb.h"
#include "image/SettingsFields.h"

namespace pager::cli {

namespace {

// As many pagers as a series can count.
constexpr NumberSpec kCountRange{1, std::numeric_limits<int>::max()};

// Only -o is required. A READ without a place for its image is thus refused on the command line,
// before the programmer is involved.
void addRead(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [read, options] = addVerb(
      app, verbs, "read",
      "READ the pager on the programmer into an image file\n"
      "The image file is written only when the pager's image begins with \"SUN9\". The files are\n"
      "checked before the READ starts, and \"Read OK!!!\" is printed once they are in place (on\n"
      "stderr when a file goes to stdout). After \"Read Error!!!\" one line says that the pager holds\n"
      "no configuration (its image does not begin with \"SUN9\": a blank or erased pager).\n"
      "Exit status: 0 read, 1 a failed verification (no \"SUN9\"), 2 bad input or a file that\n"
      "cannot be written, 3 a programmer or link failure.",
      runRead, common);
  read->add_option("-o,--output", options->outputPath,
                   "image file to write; - for standard output, refused when that is a terminal (an "
                   "image is binary)")
      ->required()
      ->type_name("OUT.sav");
  // Not required: when it is absent, dumpPath keeps its initial value and no dump is written.
  read->add_option("--dump", options->dumpPath,
                   "also write the header page as hex, in the format of the window's ReadData.TXT, to "
                   "FILE; - for standard output (default: no dump)")
      ->type_name("FILE");
}

// --address and --serial replace the identity in the image for the first pager, --inc-address and
// --inc-serial say what changes from one pager to the next, and --count says how many there are.
// The options are independent of each other in parsing; nothing here makes one require another.
void addWrite(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [write, options] = addVerb(
      app, verbs, "write",
      "WRITE the settings of an image file into pagers, verifying every page\n"
      "The file is not modified. After each pager, one line on stdout gives the identity the next one\n"
      "gets: \"next: address=A serial=S\". A series stops before a pager whose address 1 or serial\n"
      "number would run past the last one (2097151, 9999999999); after a pager whose next identity\n"
      "would, stderr says instead that the series has run out. When a series ends early, stderr\n"
      "names the pager, its address 1 and serial number, and the command that goes on from it; so\n"
      "does a series whose \"next:\" line cannot be printed, from the pager after it.\n"
      "Ctrl-C (or SIGTERM) stops the series once the pager being written has ended verified, with\n"
      "the same report; a second one aborts at once, naming the pager left half-written, to be\n"
      "written again.\n"
      "Exit status: 0 all written, 1 a failed verification, 2 bad input, a series stopped (also by\n"
      "Ctrl-C) or standard output that failed, 3 a programmer or link failure, 130 (143 for SIGTERM)\n"
      "a WRITE aborted by a second interrupt.",
      runWrite, common);
  write->add_option("IMAGE", options->imagePath, std::string(kImageFileHelp) + " (with --count 1)")
      ->required()
      ->type_name("FILE");
  // Two separate flags: with --inc-serial alone, each pager of the series gets a new serial number
  // but the same address 1.
  write->add_flag("--inc-address", options->incAddress, "advance address 1 after each verified WRITE");
  write->add_flag("--inc-serial", options->incSerial, "advance the serial number after each verified WRITE");
  // The range starts at 1, so "--count 0" and negative counts are refused in parsing and a series
  // has at least one pager.
  addNumberOption(*write, "--count", options->count,
                  "pagers to program (default: 1), pressing Enter before each after the first", kCountRange,
                  "N");
  // Goes through the number option, so leading zeros carry no meaning: "000100" is address 100.
  addNumberOption(*write, "--address", options->address,
                  "address 1 of the first pager, instead of the image's; a series goes on from here",
                  addressNumber, "ADDRESS");
  // Kept as text, unlike the address, because all ten digits belong to the serial number: read as
  // a number, 0000000100 would shrink to 100.
  write
      ->add_option(
          "--serial", options->serialNumber,
          "serial number of the first pager, ten digits, instead of the image's; a series goes on from here")
      ->check(CLI::Validator(
          [](const std::string& text) {
            // A check can only accept or refuse, where the transform of a number option may
            // rewrite; the serial number reaches serialNumber exactly as typed.
            return isSerialNumberOption(text) ? std::string() : "expected ten digits, such as 0000000100";
          },
          ""))
      ->type_name("SERIAL");
  // Only sets a field. Parsing does not open the image, so the test for "SUN9" and its refusal
  // come later, in the run.
  write->add_flag("--force", options->force,
                  "write an image that does not begin with \"SUN9\" (an erased or foreign image), which is "
                  "refused without it");
}

// probe has no options of its own, so what addVerb returns is not needed.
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
