#include "labeljobs/OutputTarget.h"

namespace pager::labels {

std::optional<OutputTarget> fileTarget(const std::filesystem::path& file) {
  const std::string ending = file.extension().string();
  if (ending == ".pdf") return OutputTarget{OutputTarget::Kind::pdf, file.string()};
  if (ending == ".png") return OutputTarget{OutputTarget::Kind::png, file.string()};
  return std::nullopt;
}

}  // namespace pager::labels
