#pragma once
// The window's texts, kept as data in the resources (captions.json): the tab captions, the
// numbered strings and the texts of its boxes and menus, each in English and Chinese. The
// captions travel inside the program, so a caption asked for and missing is a build fault: it
// stops the program with its name.

#include <QString>
#include <string_view>

namespace pager {

// The caption of the tab `key` names (see PageRoster.h).
QString tabCaption(std::string_view key, bool chinese);

// String `id` of the resources, empty when there is none.
QString captionString(int id);

// The window's text `key`, with %1, %2, ... left for QString::arg.
QString windowText(std::string_view key, bool chinese);

// The Chinese words for what the core says in English (a problem of the settings, a file's
// failure), with %1, %2, ... left for QString::arg.
QString chineseText(std::string_view key);

}  // namespace pager
