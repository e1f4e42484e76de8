#pragma once
// The files a verb reads and writes, as the command line names them: a path, or "-" for standard
// input (an input) or standard output (an output).

#include <span>
#include <string>
#include <string_view>

#include "files/AtomicWrite.h"
#include "files/FileResult.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"

namespace pager::cli {

bool isStandardStream(std::string_view path);

// How a message names an input: its path, or "standard input" for "-".
std::string inputName(std::string_view path);

// The whole content of an input; on failure `text` is left empty.
FileResult readTextInput(const std::string& path, std::string& text);

// readImageFile and loadImageFile on an input, which must hold exactly the image's size.
FileResult readImageInput(const std::string& path, ConfigImage& image);
FileResult loadImageInput(const std::string& path, ConfigImage& image, PagerSettings& settings);

// The safe save of an output, prepared: see FileSave.
FileSave prepareOutput(const std::string& path);

// An input or output of a verb.
struct VerbFile {
  std::string_view role;  // how a message names it: "-o", "--base", "the settings document"
  std::string_view path;  // as given
};

// Refuses, with one line and exit status 2: two inputs that are both standard input, and an
// output that is the same file as an input or as another output, through links too (a character
// device such as /dev/null excepted); files that do not exist yet are compared by their paths.
// Gives exitSuccess when the files can be used.
int checkVerbFiles(std::span<const VerbFile> inputs, std::span<const VerbFile> outputs);

// Refuses, with one line and exit status 2, an image for standard output when that is a terminal.
int checkImageOutput(const VerbFile& output);

// Refuses, with one line and exit status 2, an SQLite log at `location` that is, or whose pending
// files are, one of `outputs`: writing the output would destroy the log, or the log's records
// would spoil the output. A server log has no file and passes. For every verb that records into
// the log, before it opens it (a log that is no file, such as /dev/null, is the open's problem).
int checkLogLocation(const std::string& location, std::span<const VerbFile> outputs);

}  // namespace pager::cli
