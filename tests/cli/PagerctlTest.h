#pragma once
// Runs the built pagerctl in a fresh folder and looks at what it printed and wrote.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PagerctlRun.h"
#include "image/ConfigImage.h"
#include "support/KeySetRows.h"
#include "support/TempFolder.h"

namespace pager::testing {

// Where pagerctl's standard streams lead; "@name" stands for the path of `name` in the test's folder.
struct Streams {
  std::string in;              // the file to read; empty: nothing
  std::string out;             // the file to append to; empty: captured in PagerctlRun::out
  bool terminalOut = false;    // a terminal instead; nothing is captured
  bool closedPipeOut = false;  // a pipe whose reader has gone: every write fails (EPIPE, SIGPIPE)
};

inline Streams inputFrom(std::string name) { return {std::move(name), {}, false}; }
inline Streams outputTo(std::string name) { return {{}, std::move(name), false}; }
inline Streams outputToTerminal() { return {{}, {}, true}; }
inline Streams outputToClosedPipe(std::string input = {}) { return {std::move(input), {}, false, true}; }

class PagerctlTest : public TempFolder {
 protected:
  // pagerctl in the test's folder with these arguments; "@name" stands for the path of `name` there.
  PagerctlRun run(const std::vector<std::string>& arguments, const Streams& streams = {}) const;

  std::string path(const std::string& name) const { return (folder() / name).string(); }
  void writeText(const std::string& name, const std::string& text) const;
  std::string readText(const std::string& name) const;
  void writeImage(const std::string& name, const ConfigImage& image) const;
  ConfigImage readImage(const std::string& name) const;

  // build `document` into `image` with a fixed stamp; fails the test when pagerctl refuses it.
  void build(const nlohmann::ordered_json& document, const std::string& image);
  // show `image` as a parsed document.
  nlohmann::ordered_json show(const std::string& image, const std::vector<std::string>& options = {});
};

}  // namespace pager::testing
