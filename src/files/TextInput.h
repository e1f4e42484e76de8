#pragma once
// Whole files read into memory: settings documents, order manifests, pending records. None of
// them comes near the limit, so a file past it is a wrong file (an image, a disk, a device) and is
// refused before it is read whole; a device that never ends, such as /dev/zero, is refused at once.

#include <cstddef>
#include <filesystem>
#include <string>

#include "files/FileResult.h"

namespace pager {

// The most a file read whole may hold: 64 MiB, far above any real document, manifest or pending
// file.
inline constexpr std::size_t kTextInputLimit = std::size_t{64} << 20;
inline constexpr const char* kTextInputLimitName = "64 MiB";

// Reads the whole of `path` into `text`. A regular file larger than `limit` is refused by its
// size before anything is read; a pipe or a terminal is read up to `limit` and refused past it;
// any other character device and a folder are refused. On failure `text` is left empty and the message names the
// file and the reason.
FileResult readTextInput(const std::filesystem::path& path, std::string& text,
                         std::size_t limit = kTextInputLimit);

// The same for a file already open, such as standard input, read from where it stands and left
// open; `name` stands for it in a message.
FileResult readTextInput(int fd, const std::filesystem::path& name, std::string& text,
                         std::size_t limit = kTextInputLimit);

}  // namespace pager
