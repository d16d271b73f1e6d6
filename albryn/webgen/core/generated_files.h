#pragma once
// The files a generation writes, known before it runs, so that a caller can keep it from
// replacing files that are already there.
#include <QStringList>

#include "generation.h"

namespace albryn::webgen {

// The pages and thumbnails that GenerateAlbum(style, input, ...) writes when its index page is
// indexPage (folder + base name + ".html"): the index page first, the display and link pages of
// the frame styles, then the thumbnails when the style shows them and input asks for them. The
// copies of the backgrounds and the sound are not among them.
QStringList GeneratedFiles(PageStyle style, const AlbumInput& input, const QString& indexPage);

}  // namespace albryn::webgen
