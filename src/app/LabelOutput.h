#pragma once
// Where the window's labels and reports go, and the box that says how it went: a PDF or PNG file,
// or a printer that CUPS knows; labels on a roll or on A4 sheets, their captions in the window's
// language.

#include <QString>
#include <vector>

#include "labels/LabelLayout.h"
#include "labels/LabelText.h"
#include "labels/PageOutput.h"
#include "log/ProgrammingLog.h"

namespace pager {

struct LabelOutput {
  labels::OutputTarget target;
  labels::LabelLayout layout = labels::LabelLayout::roll;
};

labels::LabelLanguage labelLanguage(bool chinese);

struct LabelsMade {
  bool ok = false;
  QString text;                      // "N labels written to FILE" or printed on P, and why any were not
  std::vector<std::size_t> refused;  // the records whose label cannot be drawn, by their place
};

// The labels of `records`, every one of them a WRITE that passed, in one file or print job; a
// label that cannot be drawn leaves its place to the next.
LabelsMade writeLabels(const std::vector<LogRecord>& records, const LabelOutput& output, bool chinese);

}  // namespace pager
