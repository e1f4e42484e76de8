#pragma once
// Captions kept as data in the resources: the tab captions and the numbered strings.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace pager {

// The fourteen tab captions in tab order: Chinese when `language` is 0, English otherwise.
QStringList tabCaptions(std::uint8_t language);

// String `id` of the resources, empty when there is none.
QString captionString(int id);

}  // namespace pager
