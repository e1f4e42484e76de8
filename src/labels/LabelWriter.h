#pragma once
// Labels one after the other onto the pages of a layout: a page per label on a roll, 24 to an A4
// sheet, each page filled before the next begins.

#include <memory>
#include <string>

#include "labels/LabelLayout.h"
#include "labels/LabelText.h"
#include "labels/PageOutput.h"
#include "log/ProgrammingLog.h"

namespace pager::labels {

class LabelWriter {
 public:
  LabelWriter(const OutputTarget& target, LabelLayout layout, LabelLanguage language);

  // Empty once open, else why the output cannot be used.
  const std::string& problem() const { return output_.problem(); }
  // The label of the WRITE that `record` tells of; empty when drawn, else why not.
  std::string add(const LogRecord& record);
  std::size_t count() const { return count_; }
  // Empty when every label went out.
  std::string finish();

 private:
  const LayoutGeometry& geometry_;
  LabelLanguage language_;
  PageOutput output_;
  std::size_t count_ = 0;
  std::size_t pages_ = 1;  // begun
};

}  // namespace pager::labels
