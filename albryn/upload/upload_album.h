#pragma once
// What of a generated album the upload sends: the pages the generation wrote and the picture
// records, also after a project was loaded and not generated again.
#include <QString>
#include <QStringList>
#include <vector>

#include "image_records.h"

namespace albryn::upload {

// The file names of the pages the generation wrote beside indexPage: the index page's own,
// and the link and display pages (baseName + "Link.html", "Main.html") when the index page is
// a frameset. Empty when the index page cannot be read.
QStringList GeneratedPages(const QString& indexPage, const QString& baseName);

// The records the upload sends: those the last generation left, or, when there are none (a
// project was loaded and not generated again), records rebuilt from the image list, each with
// its thumbnail when the output folder holds one.
std::vector<webgen::ImageRecord> RecordsForUpload(const std::vector<webgen::ImageRecord>& generated,
                                                  const QStringList& paths,
                                                  const QStringList& displayNames,
                                                  const QString& outputFolder,
                                                  bool autoSpaceReplacement);

}  // namespace albryn::upload
