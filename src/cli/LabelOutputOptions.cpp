/*
 * Registers the options that say where labels go and how they look, then turns the parsed strings
 * into the layout, language and target that the label code takes. One prefix, stored with the
 * options, serves both the registration and the later error message, so that the message names
 * options the user can really type.
 */
#include "cli/LabelOutputOptions.h"

#include "cli/LogFilterOptions.h"
#include "cli/Verb.h"

namespace pager::cli {

// Every word but "sheet" means roll, the default included; the check on the option has already
// refused unknown words.
labels::LabelLayout LabelOutputOptions::chosenLayout() const {
  return layout == "sheet" ? labels::LabelLayout::sheet : labels::LabelLayout::roll;
}

labels::LabelLanguage LabelOutputOptions::chosenLanguage() const {
  return language == "zh" ? labels::LabelLanguage::chinese : labels::LabelLanguage::english;
}

void addLabelOutputOptions(CLI::App& command, LabelOutputOptions& options, const std::string& prefix) {
  options.prefix = prefix;
  // Only the unprefixed form has the short -o. The pointer is kept so that the printer option can
  // exclude this one: giving both is a parse error.
  CLI::Option* file = command
                          .add_option(prefix.empty() ? "-o,--output" : "--" + prefix + "output", options.file,
                                      "the labels' file: .pdf, or .png (NAME-2.png for a second page)")
                          ->type_name("FILE");
  command
      .add_option("--" + prefix + "printer", options.printer,
                  "print the labels on this printer (lpstat -p lists them)")
      ->type_name("NAME")
      ->excludes(file);
  command
      .add_option("--" + prefix + "layout", options.layout,
                  "roll: a 62 x 29 mm label a page (default); sheet: A4, 3 x 8")
      ->check(oneOf({"roll", "sheet"}))
      ->type_name("roll|sheet");
  command
      .add_option("--" + prefix + "language", options.language, "the captions' language: en (default) or zh")
      ->check(oneOf({"en", "zh"}))
      ->type_name("en|zh");
}

// An empty result has already been reported on each path, so the caller only has to choose its
// exit status.
std::optional<labels::OutputTarget> chosenLabelTarget(const LabelOutputOptions& options) {
  if (options.printer) return labels::OutputTarget{labels::OutputTarget::Kind::printer, *options.printer};
  if (!options.file) {
    const std::string file = options.prefix.empty() ? "-o" : "--" + options.prefix + "output";
    reportFailure("say where the labels go: " + file + " FILE.pdf, " + file + " FILE.png or --" +
                  options.prefix + "printer NAME");
    return std::nullopt;
  }
  std::optional<labels::OutputTarget> target = labels::fileTarget(*options.file);
  if (!target) reportFailure(*options.file + ": a label file ends in .pdf or .png");
  return target;
}

}  // namespace pager::cli
