// pagerctl report: an order's WRITEs, as the log's filters choose them, as a PDF to act on or a
// CSV to process.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/CommonOptions.h"
#include "cli/LabelModule.h"
#include "cli/LogFilterOptions.h"
#include "cli/ModuleGuiSession.h"
#include "cli/StandardOutput.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "log/LogCsv.h"
#include "log/WriteState.h"

namespace pager::cli {

namespace {

struct ReportOptions : LogFilterOptions {
  std::string file;
};

// The log's CSV columns after a first one, the state: written, FAILED or SPOILED.
std::string writeCsv(ProgrammingLog& log, const LogFilter& filter, const std::string& file) {
  // Opening the file empties one that already exists, so a failure further on leaves a partial
  // report behind. Binary mode keeps the line ends exactly as logCsvLine makes them.
  std::ofstream out(file, std::ios::binary);
  if (!out) return "cannot write " + file;
  std::vector<std::string> header = logCsvHeader();
  header.insert(header.begin(), "state");
  out << logCsvLine(header);
  const LogStatus read = log.forEachRecord(filter, [&out](const LogRecord& record) {
    std::vector<std::string> cells = logCsvFields(record);
    // The state goes in front, as "state" does in the header; both insertions must stay at the
    // same place or the cells shift against their column names.
    cells.insert(cells.begin(), std::string(writeStateName(writeState(record))));
    out << logCsvLine(cells);
    // False once a write to the file has failed, which tells forEachRecord about it.
    return static_cast<bool>(out);
  });
  if (!read.ok) return read.message;
  // Closing writes out what is still buffered, so a disk that fills up at the very end is noticed
  // by the check below and not reported as success.
  out.close();
  return out ? std::string() : "cannot write " + file;
}

// Like writeCsv, returns an empty string on success and the problem's text otherwise, so runReport
// handles both alike. The drawing itself is done by the label module, through its function table.
std::string writePdf(ProgrammingLog& log, const LogFilter& filter, const ReportOptions& options) {
  const LabelModuleLoad& module = loadLabelModule();
  if (module.table == nullptr) return module.problem;
  labels::ReportHeading heading{
      filterDescription(options), log.name(), utcNow(), options.pool.value_or(""), {}};
  // Only a report on one pool shows what is left in it. A pool that the log cannot show ends the
  // report before the module is asked to write.
  if (options.pool) {
    const PoolReport pool = log.showPool(*options.pool);
    if (!pool.ok) return pool.message;
    heading.poolRemaining = pool.free;
  }
  // A named object, so that the session lasts until writeReport has returned.
  const ModuleGuiSession session(*module.table);
  return module.table->writeReport(log, filter, heading, {labels::OutputTarget::Kind::pdf, options.file});
}

int runReport(const ReportOptions& options, const CommonOptions& common) {
  // The ending alone chooses the format, and it is compared exactly: round.2.csv gives ".csv",
  // while round.PDF is refused. This happens before the log is opened.
  const std::string ending = std::filesystem::path(options.file).extension().string();
  if (ending != ".pdf" && ending != ".csv")
    return reportFailure(options.file + ": a report ends in .pdf or .csv");
  LogFilter filter = filterOf(options);
  // Set after filterOf, so the report covers WRITEs whatever kind the filter held before.
  filter.kind = TransferKind::write;
  const std::unique_ptr<ProgrammingLog> log = openLogToRead(common);
  const std::string problem =
      ending == ".csv" ? writeCsv(*log, filter, options.file) : writePdf(*log, filter, options);
  if (!problem.empty()) return reportFailure(problem);
  std::cout << "report to " << options.file << '\n';
  // The report is already in its file here; the status still turns to bad input when the line
  // naming it could not be written to standard output.
  return standardOutputWorks() ? exitSuccess : exitBadInput;
}

}  // namespace

void addReportVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [report, options] =
      addVerb(app, verbs, "report",
              "Report the WRITEs that the filters keep: a round, a pool or a day\n"
              "The PDF counts the pagers written, failed and spoiled and the identities given back to\n"
              "their pool, with --pool the identities the pool has left; then lists the pagers to take\n"
              "out (FAILED: not changed, to write again; SPOILED: the WRITE failed after its header page\n"
              "began, so the pager may hold the identity), then every pager: state, address 1, serial\n"
              "number, outcome, programmer port, station, time, SHA-256 of the image and backup. The CSV\n"
              "has the log's columns after a state column.\n"
              "Exit status: 0 made, 2 bad input, a log that cannot be read or a file that cannot be\n"
              "written.",
              runReport, common);
  addLogFilterOptions(*report, *options, FilterSet::writes);
  report->add_option("-o,--output", options->file, "the report's file: .pdf or .csv")
      ->required()
      ->type_name("FILE");
}

}  // namespace pager::cli
