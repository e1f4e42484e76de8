#include "labels/LabelWriter.h"

#include "labels/PagerLabel.h"

namespace pager::labels {

LabelWriter::LabelWriter(const OutputTarget& target, LabelLayout layout, LabelLanguage language)
    : geometry_(layoutGeometry(layout)), language_(language), output_(target, geometry_.page) {}

std::string LabelWriter::add(const LogRecord& record) {
  const auto perPage = static_cast<std::size_t>(geometry_.perPage());
  // A label that could not be drawn leaves its place, and a page it began, to the next one.
  if (count_ / perPage + 1 > pages_) {
    output_.nextPage();
    ++pages_;
  }
  const int place = static_cast<int>(count_ % perPage);
  std::string problem =
      paintPagerLabel(output_, geometry_.labelRect(place), record, language_, geometry_.marginMm);
  if (problem.empty()) ++count_;
  return problem;
}

std::string LabelWriter::finish() { return output_.finish(); }

}  // namespace pager::labels
