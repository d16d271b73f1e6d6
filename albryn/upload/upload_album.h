#pragma once
// What of a generated album the upload sends: the pages the generation wrote and the picture
// records, also after a project was loaded and not generated again.
#include <QString>
#include <QStringList>
#include <vector>

#include "gallery_files.h"
#include "generation.h"
#include "image_records.h"
#include "upload_session.h"

namespace albryn::upload {

// The file names of the pages the generation wrote beside indexPage: the index page's own,
// and the link and display pages (baseName + "Link.html", "Main.html") when the index page is
// a frameset; for a gallery the pictures' pages that are there, then the index page. Empty when
// the index page cannot be read.
QStringList GeneratedPages(const QString& indexPage, const QString& baseName);

// The gallery marker of the index page (count -1: not a gallery, or unreadable).
webgen::GalleryMark GalleryMarkOf(const QString& indexPage);

// The gallery's copies, stylesheet and script that lie beside the index page, in sending order.
QStringList GalleryAssets(const QString& indexPage, const QString& baseName);

// The records the upload sends: those the last generation left, or, when there are none (a
// project was loaded and not generated again), records rebuilt from the image list, each with
// its thumbnail when the output folder holds one.
std::vector<webgen::ImageRecord> RecordsForUpload(const std::vector<webgen::ImageRecord>& generated,
                                                  const QStringList& paths,
                                                  const QStringList& displayNames,
                                                  const QString& outputFolder,
                                                  bool autoSpaceReplacement);

// The album's part of an upload's input: records, the generation's output location and the files
// it wrote (the delete after the upload removes those alone), and the page attributes'
// backgrounds and sound; the site fields are the caller's.
UploadInput AlbumUploadInput(std::vector<webgen::ImageRecord> records, const webgen::GenerationState& generation,
                             const webgen::PageAttributes& attributes, bool autoSpaceReplacement,
                             bool deleteAfterUpload);

}  // namespace albryn::upload
