#include "generated_files.h"

#include <QFileInfo>
#include <QSet>

#include "file_set.h"
#include "gallery_files.h"
#include "paths.h"
#include "thumbnails.h"

namespace albryn::webgen {

namespace {

// The pages and thumbnails of GeneratedFiles, each once.
QStringList PagesAndThumbnails(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  const QString folder = FolderOf(indexPage);
  QStringList files;
  for (const QString& name : AlbumPageNames(style, indexPage, int(input.paths.size())))
    files << folder + name;
  const StyleFlags flags = FlagsForStyle(style, {});
  if (style == PageStyle::Gallery || !input.options.thumbnails || !ShowsThumbnails(flags)) return files;

  const bool autoSpace = input.options.autoSpaceReplacement;
  FileSet pictures;
  for (const QString& path : input.paths) pictures.add(path);
  QSet<QString> listed(files.begin(), files.end());
  listed.reserve(input.paths.size() + files.size());
  for (const ImageRecord& r : BuildImageRecords(input.paths, input.displayNames, autoSpace)) {
    const QString thumbnail = ThumbnailFileFor(r, folder, autoSpace, pictures);
    if (thumbnail.isEmpty() || listed.contains(thumbnail)) continue;
    listed.insert(thumbnail);
    files << thumbnail;
  }
  return files;
}

}  // namespace

QStringList AlbumPageNames(PageStyle style, const QString& indexPage, int pictureCount) {
  const QString baseName = BaseNameOf(indexPage);
  QStringList names{FileNameOf(indexPage)};
  if (FlagsForStyle(style, {}).useFrames) names << DisplayPageName(baseName) << LinkPageName(baseName);
  if (style == PageStyle::Gallery) {
    const GalleryNames gallery = GalleryNamesFor(baseName, pictureCount);
    names << gallery.assets << gallery.pages;
  }
  return names;
}

QStringList GeneratedFiles(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  QStringList files = PagesAndThumbnails(style, input, indexPage);
  for (const AlbumCopy& copy :
       PlannedCopies(input.attributes, FolderOf(indexPage), input.options.autoSpaceReplacement))
    if (!files.contains(copy.destination)) files << copy.destination;  // at most three
  return files;
}

QStringList CopiesInTheWay(const PageAttributes& attributes, const QString& outputFolder,
                           bool autoSpaceReplacement) {
  QStringList inTheWay;
  for (const AlbumCopy& copy : PlannedCopies(attributes, outputFolder, autoSpaceReplacement)) {
    const QFileInfo there(copy.destination);
    if ((there.exists() || there.isSymLink()) && !SameContent(copy.source, copy.destination))
      inTheWay << copy.destination;
  }
  return inTheWay;
}

QStringList FilesInTheWay(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  QStringList inTheWay;
  for (const QString& file : PagesAndThumbnails(style, input, indexPage))
    if (QFileInfo::exists(file)) inTheWay << file;
  for (const QString& copy :
       CopiesInTheWay(input.attributes, FolderOf(indexPage), input.options.autoSpaceReplacement))
    if (!inTheWay.contains(copy)) inTheWay << copy;
  return inTheWay;
}

}  // namespace albryn::webgen
