#pragma once
// The files a generation writes, known before it runs, so that a caller can keep it from
// replacing files that are already there.
#include <QStringList>

#include "generation.h"

namespace albryn::webgen {

// The files that GenerateAlbum(style, input, ...) writes when its index page is indexPage
// (folder + base name + ".html"): the index page first, the display and link pages of the frame
// styles, the gallery's copies, stylesheet, script and picture pages, the thumbnails when the
// style shows them and input asks for them, then the copies of
// the backgrounds and the sound (those whose source is a file and not the copy's place itself).
// Each once; the time taken grows with the number of pictures, not with its square.
QStringList GeneratedFiles(PageStyle style, const AlbumInput& input, const QString& indexPage);

// The names of the pages GenerateAlbum(style, ...) writes for pictureCount pictures beside
// indexPage (folder + base name + ".html"): the index page's first, the display and link pages
// of the frame styles, then a gallery's copies, stylesheet, script and picture pages.
QStringList AlbumPageNames(PageStyle style, const QString& indexPage, int pictureCount);

// The copies of the backgrounds and the sound into outputFolder that would replace a file there
// with other content (a copy whose place holds the same bytes, or is its source itself, replaces
// nothing of the user's). A generation asks before it replaces them.
QStringList CopiesInTheWay(const PageAttributes& attributes, const QString& outputFolder,
                           bool autoSpaceReplacement);

// What of GeneratedFiles is already there: every page and thumbnail that exists, and the copies
// in the way (CopiesInTheWay). A build without --overwrite writes nothing while any is.
QStringList FilesInTheWay(PageStyle style, const AlbumInput& input, const QString& indexPage);

}  // namespace albryn::webgen
