#include "generated_files.h"

#include <QDir>
#include <QSet>

#include "paths.h"

namespace albryn::webgen {

QStringList GeneratedFiles(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  const QString folder = FolderOf(indexPage);
  const QString baseName = BaseNameOf(indexPage);
  const StyleFlags flags = FlagsForStyle(style, {});
  QStringList files{indexPage};
  if (flags.useFrames) files << folder + DisplayPageName(baseName) << folder + LinkPageName(baseName);
  const bool showsThumbnails = flags.thumbsInMain || (flags.useFrames && flags.thumbsInLinks);
  if (!input.options.thumbnails || !showsThumbnails) return files;

  // MakeThumbnails makes none for a GIF, nor one whose file would be a picture of the album.
  const bool autoSpace = input.options.autoSpaceReplacement;
  QSet<QString> pictures;
  for (const QString& path : input.paths) pictures.insert(QDir::cleanPath(path));
  for (const ImageRecord& r : BuildImageRecords(input.paths, input.displayNames, autoSpace)) {
    if (r.extension.toLower() == QStringLiteral(".gif")) continue;
    const QString thumbnail = folder + ThumbnailBaseFor(r, autoSpace) + r.extension;
    if (!pictures.contains(QDir::cleanPath(thumbnail)) && !files.contains(thumbnail)) files << thumbnail;
  }
  return files;
}

}  // namespace albryn::webgen
