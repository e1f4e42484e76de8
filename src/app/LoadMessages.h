#pragma once
// What the window says when LOAD or the start-up finds a file that is no pager image, in the
// language of the window's captions (Chinese when `chinese`).

#include <QString>

#include "files/ImageFile.h"

namespace pager {

// Why a file was not loaded. A file of the wrong size is named with its size in the window's
// language; other failures keep the message of the file layer.
QString loadRefusal(const ImageFileResult& result, bool chinese);

// Asks whether a file of the image's size that does not begin with "SUN9" is to be loaded
// anyway.
QString foreignImageQuestion(const QString& path, bool chinese);

}  // namespace pager
