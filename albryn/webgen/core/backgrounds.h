#pragma once
// Copies the background pictures and the sound next to the generated pages.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "file_failure.h"
#include "file_set.h"
#include "page_attributes.h"

namespace albryn::webgen {

struct BackgroundValues {
  QString mainBackValue;  // how the pages name the display area's background
  QString linkBackValue;  // ... and the link area's
  bool operator==(const BackgroundValues&) const = default;
};

struct PreparedBackgrounds {
  BackgroundValues values;
  std::optional<WriteFailure> failure;  // the copy that could not be made; none after it is tried
  QStringList copies;                   // the copies written, in order
};

// One copy of a background picture or the sound into the output folder.
struct AlbumCopy {
  enum class Kind { Background, Sound };
  Kind kind = Kind::Background;
  QString source;
  QString destination;  // outputFolder + its web name
  bool operator==(const AlbumCopy&) const = default;
};

// The files among the two backgrounds and the sound as the pages name them, each with the file
// it is copied to (whether the source exists or not), in the order display background, link
// background, sound; colour texts and empty fields are left out.
std::vector<AlbumCopy> AlbumCopies(const PageAttributes& attributes, const QString& outputFolder,
                                   bool autoSpaceReplacement);

// The copies PrepareBackgrounds makes: those of AlbumCopies whose source is a file there and is
// not its destination itself, each destination once.
std::vector<AlbumCopy> PlannedCopies(const PageAttributes& attributes, const QString& outputFolder,
                                     bool autoSpaceReplacement);

// For an image background, the web name of its file (copied into outputFolder under that name);
// for a colour text or an empty text, the text itself without surrounding spaces. The sound is
// copied under its web name too. A file that does not exist is not copied, and the pages still
// name it (it may already be on the site); a copy that fails is reported. A copy never replaces
// one of albumPictures (the album's own pictures, which may lie in the output folder under the same
// name): that is reported as a failure and nothing is copied over it. A copy's permissions are
// never wider than its source's nor than the umask allows, and a source in a system folder
// (/proc, /sys, /dev) is never read.
PreparedBackgrounds PrepareBackgrounds(const PageAttributes& attributes, const QString& outputFolder,
                                       bool autoSpaceReplacement, const FileSet& albumPictures = FileSet());

// The name under which the sound is copied and which the pages embed.
QString SoundWebName(const QString& soundPath, bool autoSpaceReplacement);

}  // namespace albryn::webgen
