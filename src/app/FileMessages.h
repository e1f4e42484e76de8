#pragma once
// What the window says of files: one it could not read or write, one that is no pager image, in
// the language of the window's captions (Chinese when `chinese`).

#include <QString>

#include "files/ImageFile.h"

namespace pager {

// Why a file could not be read or written: "Cannot write "…": No space left on device".
QString fileFailureText(const FileResult& result, bool chinese);

// Why a file was not loaded: a file of the wrong size is named with its size.
QString loadRefusal(const ImageFileResult& result, bool chinese);

// Asks whether a file of the image's size that does not begin with "SUN9" is to be loaded
// anyway.
QString foreignImageQuestion(const QString& path, bool chinese);

}  // namespace pager
