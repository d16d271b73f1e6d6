#pragma once
// The files an album's site holds beside its pages, in the order the upload sends them, each
// with the name it has on the site. The upload sends them and the preview shows the pages
// with them, so that both agree on what the site will hold.
#include <QString>
#include <QStringList>
#include <vector>

#include "image_records.h"

namespace albryn::webgen {

struct AlbumFile {
  enum class Kind { Decoration, Picture, Thumbnail };
  Kind kind = Kind::Decoration;
  QString source;   // the local file
  QString webName;  // its name on the site
  int record = -1;  // the record of a picture or thumbnail (an index into the records)
};

// decorations are the display page's background, the link page's background and the sound
// fields; those that name no file (blank, or a colour code) are left out, the others go under
// their web names. Then each record's picture under its web name, followed by its thumbnail
// (in outputFolder, which ends in '/') when it has one.
std::vector<AlbumFile> AlbumFiles(const std::vector<ImageRecord>& records, const QString& outputFolder,
                                  const QStringList& decorations, bool autoSpaceReplacement);

}  // namespace albryn::webgen
