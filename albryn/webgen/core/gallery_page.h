#pragma once
// The gallery style's pages: an index page with a grid of thumbnails and the viewer, and a small
// page per picture that leads to the previous and next ones without any script.
#include <QString>
#include <vector>

#include "gallery_pictures.h"
#include "page_writers.h"

namespace albryn::webgen {

// Writes the stylesheet, the script, each picture's page, then the index page (so that the
// index never names a page that is not there yet). sizes[i] are the copies of records[i]; a
// record whose copies were not made is left out of the pages. lookCss is the page's own rules
// (GalleryLookCss). Files finished before a failure stay.
WriteOutcome WriteGalleryPages(const PageJob& job, const QString& lookCss,
                               const std::vector<ImageRecord>& records,
                               const std::vector<GallerySizes>& sizes);

}  // namespace albryn::webgen
