#include "generated_files.h"

#include "paths.h"
#include "thumbnails.h"

namespace albryn::webgen {

QStringList GeneratedFiles(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  const QString folder = FolderOf(indexPage);
  const QString baseName = BaseNameOf(indexPage);
  const StyleFlags flags = FlagsForStyle(style, {});
  QStringList files{indexPage};
  if (flags.useFrames) files << folder + DisplayPageName(baseName) << folder + LinkPageName(baseName);
  const bool showsThumbnails = flags.thumbsInMain || (flags.useFrames && flags.thumbsInLinks);
  if (!input.options.thumbnails || !showsThumbnails) return files;

  const bool autoSpace = input.options.autoSpaceReplacement;
  FileSet pictures;
  for (const QString& path : input.paths) pictures.add(path);
  for (const ImageRecord& r : BuildImageRecords(input.paths, input.displayNames, autoSpace)) {
    const QString thumbnail = ThumbnailFileFor(r, folder, autoSpace, pictures);
    if (!thumbnail.isEmpty() && !files.contains(thumbnail)) files << thumbnail;
  }
  return files;
}

}  // namespace albryn::webgen
