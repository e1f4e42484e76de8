/*
 * Declares one function for each verb, all with the signature of AddVerb, so that they can be kept
 * in one table and called alike. Each is given the app to extend, the shared options and the list
 * that its Verb joins.
 */
#pragma once
// pagerctl's verbs. Each is one file that adds its subcommand, with its options and its --help
// text, and runs it.

#include "cli/Verb.h"

namespace pager::cli {

// To be called before the command line is parsed, since CLI11 knows only the subcommands added by
// then. `common` has to outlive the entries in `verbs`: a run made by addVerb keeps a reference to
// it, not a copy.
void addShowVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addBuildVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addDumpVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addDiffVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addReadVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addWriteVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addLogVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addPoolVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addReleaseVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addPageVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addLabelVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addReportVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addProbeVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);
void addDoctorVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs);

}  // namespace pager::cli
