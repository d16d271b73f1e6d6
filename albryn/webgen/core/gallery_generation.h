#pragma once
// The gallery style's part of a generation: the copies of the pictures, the warnings about
// colours that cannot be read and about originals that carry a position, and the pages.
#include <QStringList>
#include <vector>

#include "dialog_services.h"
#include "gallery_pictures.h"
#include "page_attributes.h"
#include "page_writers.h"

namespace albryn::webgen {

struct GalleryOutcome {
  WriteOutcome failure;     // a page that could not be written
  ThumbnailOutcome copies;  // its failures: the pictures left out, since their copies failed
  QStringList written;      // every file of the gallery, for the delete after an upload
};

// Makes the copies (with the busy pointer and progress), writes the pages unless the copies
// were cancelled, and warns once when the chosen colours read badly and when linked originals
// carry a GPS position.
GalleryOutcome GenerateGallery(const PageJob& job, const PageAttributes& attributes,
                               const std::vector<ImageRecord>& records, ui::DialogServices& dialogs,
                               const GalleryRun& run);

}  // namespace albryn::webgen
