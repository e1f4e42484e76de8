// Any file of 0 to 30,000 bytes, loaded as LOAD loads it: refused with a message unless it has
// the image's size; an image decodes, and settings that SAVE and WRITE would take are settled
// after one encode: a second encode and decode change nothing more. (Settings the check refuses,
// a message-head text the pager reads back otherwise, may change on every round: the pager's
// codec is what it is, and the tool writes no such image.)

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "image/SettingsCheck.h"

using namespace pager;

namespace {

PagerSettings decoded(const ConfigImage& image) {
  PagerSettings settings;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 30000) return -1;
  const int fd = ::memfd_create("fuzz.sav", 0);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0)
    std::abort();
  ConfigImage image;
  PagerSettings settings;
  const ImageFileResult loaded = loadImageFile(fd, "fuzz.sav", image, settings);
  ::close(fd);
  fuzz::require(loaded.ok == (size == kImageSize), "only a file of the image's size loads");
  fuzz::require(loaded.ok || !loaded.message.empty(), "a refused file is refused with a message");
  if (!loaded.ok || !checkSettings(settings).empty()) return 0;
  const fuzz::FixedTime time;
  ConfigImage once;
  encodeImage(settings, once, time);
  PagerSettings settled = decoded(once);
  ConfigImage twice;
  encodeImage(settled, twice, time);
  fuzz::require(twice == once, "an encoded image encodes again to the same bytes");
  fuzz::require(decoded(twice) == settled, "an encoded image decodes again to the same settings");
  return 0;
}
