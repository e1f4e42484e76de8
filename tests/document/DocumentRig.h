#pragma once
// build and show without pagerctl: a settings document read, checked and encoded into an image
// as build does it, and an image's settings written as the document show prints.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "document/SettingsDocument.h"
#include "image/CodePage.h"
#include "image/ConfigImage.h"
#include "image/LocalTime.h"
#include "support/TestTime.h"

namespace pager::testing {

using Json = nlohmann::ordered_json;

// What build refuses in `json`, one line each as pagerctl prints it after the document's name:
// the reader's fault, or else every problem the settings check finds. Nothing for a document
// that builds.
std::vector<std::string> refusals(std::string_view json, const CodePage& codePage = CodePage());

// How the encode stamp is chosen: the time given, or the document's own stamp as it is (keep).
struct StampChoice {
  LocalTime time = test::kTestStamp;
  bool keep = false;
};

// The image `document` builds into from an all-zero image; fails the test when it is refused.
ConfigImage built(const Json& document, const CodePage& codePage = CodePage(), StampChoice stamp = {});

// The document show prints for `image`, as text and parsed.
std::string shownText(const ConfigImage& image, const CodePage& codePage = CodePage(),
                      TextForm form = TextForm::automatic);
Json shown(const ConfigImage& image, const CodePage& codePage = CodePage(),
           TextForm form = TextForm::automatic);

}  // namespace pager::testing
