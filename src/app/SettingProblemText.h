#pragma once
// The settings check's problems in the window's language: English in pagerctl's words, or
// Chinese.

#include <QString>
#include <QStringList>

#include "image/SettingsCheck.h"

namespace pager {

// What is wrong, without the setting: "2097152 is out of range 0..2097151".
QString problemText(const SettingProblem& problem, bool chinese);

// An edited text whose `character` on the code page cannot hold: “ÿ” cannot be stored in the
// pager.
QString unstorableText(const QString& character, bool chinese);

// The whole refusal of a SAVE (`writing` false) or WRITE: a heading, one bulleted line per
// problem as given, and that nothing was saved or written.
QString settingsRefusal(const QStringList& problems, bool writing, bool chinese);

}  // namespace pager
