/*
 * Declares the command lines of the verbs that need no programmer. Each function has addVerb
 * create a subcommand tied to its run function, then binds positionals and options to the fields
 * of the options object that comes back. Nothing runs here: parsing fills the fields later, so
 * that object has to outlive these calls.
 */
#include "cli/OfflineVerbs.h"

#include <string>

#include "cli/BuildVerb.h"
#include "cli/DiffVerb.h"
#include "cli/DumpVerb.h"
#include "cli/ShowVerb.h"
#include "cli/VerbRegistration.h"

namespace pager::cli {

namespace {

// The image is a required positional, so a command line without one fails in parsing and runShow
// is not reached.
void addShow(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [show, options] = addVerb(
      app, verbs, "show", "print the settings and the encode stamp of an image as a settings document (JSON)",
      runShow, common);
  show->add_option("IMAGE", options->imagePath, kImageFileHelp)->required()->type_name("FILE");
  // A function option rather than a bound field, because the word has to become a TextForm. The
  // lambda captures the address of the field itself, not the local `options`, since it is called
  // only after addShow has returned.
  show->add_option_function<std::string>(
          "--text",
          [form = &options->textForm](const std::string& text) {
            *form = text == "hex" ? TextForm::hex : TextForm::automatic;
          },
          "auto: texts as strings where the bytes are text in the code page; hex: every text as {\"hex\": "
          "...}")
      ->check(CLI::Validator(
          [](const std::string& text) {
            // CLI11 checks a value before it calls the option's function. The lambda above
            // therefore sees only "auto" or "hex", and may take whatever is not "hex" as
            // automatic. Case counts: "HEX" is refused.
            return text == "auto" || text == "hex" ? std::string()
                                                   : "expected auto or hex, found \"" + text + "\"";
          },
          ""))
      ->type_name("auto|hex");
}

// Only the document and the output are required; --base and --stamp leave their fields at the
// initial values when absent.
void addBuild(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [build, options] = addVerb(app, verbs, "build",
                                        "encode a settings document into an image file\n"
                                        "Fields the document leaves out take their initial values.",
                                        runBuild, common);
  build->add_option("SETTINGS", options->documentPath, "settings document (JSON); - for standard input")
      ->required()
      ->type_name("FILE");
  build
      ->add_option("-o,--output", options->outputPath,
                   "image file to write, never one of the inputs; - for standard output, refused when "
                   "that is a terminal (an image is binary)")
      ->required()
      ->type_name("OUT.sav");
  // Starting from a std::string makes + join the texts; two character arrays cannot be added.
  build
      ->add_option("--base", options->basePath,
                   std::string("image to start from (default: all zero), an ") + kImageFileHelp)
      ->type_name("IMAGE.sav");
  // Bound without a check: parsing takes any text, so a malformed time gets as far as runBuild.
  build
      ->add_option("--stamp", options->stamp,
                   "time written in the encode stamp (default: now; the document's stamp is not used), or "
                   "keep: the document's stamp as it is")
      ->type_name("YYYY-MM-DDTHH:MM|keep");
}

// Without --all the flag's field keeps its initial value, and the header page alone is printed.
void addDump(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [dump, options] = addVerb(
      app, verbs, "dump", "print the header page of an image in the ReadData.TXT format", runDump, common);
  dump->add_option("IMAGE", options->imagePath, kImageFileHelp)->required()->type_name("FILE");
  dump->add_flag("--all", options->allPages, "every page, one blank line between pages");
}

void addDiff(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [diff, options] =
      addVerb(app, verbs, "diff",
              "print the settings, the encode stamp and the byte ranges that differ between two images\n"
              "Exit status: 0 when they are equal, 1 when not.",
              runDiff, common);
  // CLI11 fills positionals in the order they are added, so A has to be declared before B for the
  // first path to land in firstPath.
  diff->add_option("A", options->firstPath, std::string(kImageFileHelp) + " (one side only)")
      ->required()
      ->type_name("FILE");
  diff->add_option("B", options->secondPath, std::string(kImageFileHelp) + " (one side only)")
      ->required()
      ->type_name("FILE");
  diff->add_flag("--ignore-stamp", options->ignoreStamp,
                 "leave the encode stamp out: images that differ only in it are equal");
}

}  // namespace

// The one entry point for these verbs; a new offline verb needs its own add function and a call
// here.
void addOfflineVerbs(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  addShow(app, common, verbs);
  addBuild(app, common, verbs);
  addDump(app, common, verbs);
  addDiff(app, common, verbs);
}

}  // namespace pager::cli
