#include "labels/LabelWriter.h"

#include "labels/PagerLabel.h"

namespace pager::labels {

LabelWriter::LabelWriter(const OutputTarget& target, LabelLayout layout, LabelLanguage language)
    : geometry_(layoutGeometry(layout)), language_(language), output_(target, geometry_.page) {}

std::string LabelWriter::add(const LogRecord& record) {
  const int place = static_cast<int>(count_ % static_cast<std::size_t>(geometry_.perPage()));
  if (count_ > 0 && place == 0) output_.nextPage();
  std::string problem =
      paintPagerLabel(output_, geometry_.labelRect(place), record, language_, geometry_.marginMm);
  if (problem.empty()) ++count_;
  return problem;
}

std::string LabelWriter::finish() { return output_.finish(); }

}  // namespace pager::labels
