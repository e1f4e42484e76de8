// Any path, as a template or a document names a setting: a field inside the settings or none.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "FuzzSupport.h"
#include "image/SettingPath.h"

using namespace pager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  PagerSettings settings;
  const auto target = resolveSetting(settings, path);
  if (!target) return 0;
  const auto* begin = reinterpret_cast<const unsigned char*>(&settings);
  std::visit(
      [&](auto* field) {
        const auto* at = reinterpret_cast<const unsigned char*>(field);
        fuzz::require(at >= begin && at + sizeof(*field) <= begin + sizeof(settings),
                      "a path reaches into the settings");
      },
      target->field);
  return 0;
}
