/*
 * Turns a finished DoctorReport into text without changing it: a block for each finding, and
 * separately a closing line chosen by whether a port was opened.
 */
#include "link/doctor/DoctorReportText.h"

namespace pager {

namespace {

// Five spaces, the width of "[ok] ", so the lines below that mark start under its subject.
constexpr const char* kIndent = "     ";

const char* verdictMark(Finding::Verdict verdict) {
  switch (verdict) {
    case Finding::Verdict::ok:
      return "[ok]";
    case Finding::Verdict::note:
      return "[note]";
    default:
      return "[problem]";
  }
}

std::string findingText(const Finding& finding) {
  std::string text = std::string(verdictMark(finding.verdict)) + ' ' + finding.subject + '\n';
  for (const std::string& detail : finding.details) text += kIndent + detail + '\n';
  for (const std::string& fix : finding.fixes) text += kIndent + std::string("fix: ") + fix + '\n';
  return text + '\n';
}

}  // namespace

std::string doctorLastLine(const DoctorReport& report) {
  // An opened port outranks the findings: problems are not counted then, even when some were
  // found.
  if (!report.openedPorts.empty()) {
    std::string ports;
    for (const std::string& port : report.openedPorts) ports += (ports.empty() ? "" : ", ") + port;
    return (report.openedPorts.size() == 1 ? "the programmer opens, in port "
                                           : "the programmers open, in ports ") +
           ports;
  }
  std::size_t problems = 0;
  // The comparison adds 1 or 0, and notes add nothing: ok, note, problem gives "1 problem", and a
  // second problem makes it "2 problems".
  for (const Finding& finding : report.findings) problems += finding.verdict == Finding::Verdict::problem;
  return "no programmer opens: " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
         " above, each with its fix";
}

std::string doctorFindingsText(const DoctorReport& report) {
  std::string text;
  for (const Finding& finding : report.findings) text += findingText(finding);
  return text;
}

}  // namespace pager
