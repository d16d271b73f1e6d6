/*
 * Works out what of a generated album an upload sends, mostly by reading the head of the index
 * page. A gallery marker there lists the pictures' pages and assets, of which only those found
 * beside the index page are kept. A frameset adds the link and display pages, and any other index
 * page stands alone. The records come from the last generation or are rebuilt from the image list,
 * then packed with the output location into an UploadInput.
 */
#include "upload_album.h"

#include <QFile>

#include "page_writers.h"
#include "paths.h"
#include "thumbnails.h"

namespace albryn::upload {

namespace {

// A frameset stands near the top of an index page; this much is read to find it.
constexpr qint64 kIndexHeadBytes = 64 * 1024;

// The names among `names` that lie in folder.
QStringList Present(const QString& folder, const QStringList& names) {
  // The folder is joined to each name as it stands, so it must already end in a separator; the
  // names keep their order.
  QStringList present;
  for (const QString& name : names)
    if (QFile::exists(folder + name)) present << name;
  return present;
}

}  // namespace

QStringList GeneratedPages(const QString& indexPage, const QString& baseName) {
  QFile index(indexPage);
  if (!index.open(QIODevice::ReadOnly)) return {};
  // A gallery marker or frameset that starts after the first 64 KiB is not seen, and the page then
  // counts as a plain page.
  const QByteArray head = index.read(kIndexHeadBytes);
  const QStringList pages{FileNameOf(indexPage)};
  // A count of 0 or more marks a gallery. Its picture pages come first, and the index page goes
  // last.
  if (const webgen::GalleryMark gallery = webgen::ReadGalleryMarker(head); gallery.count >= 0)
    return Present(FolderOf(indexPage), webgen::GalleryNamesFor(baseName, gallery.count).pages) + pages;
  // Upper-casing the head makes the match case-insensitive, so "<frameset" is found too.
  if (!head.toUpper().contains("<FRAMESET")) return pages;
  return pages + QStringList{webgen::LinkPageName(baseName), webgen::DisplayPageName(baseName)};
}

webgen::GalleryMark GalleryMarkOf(const QString& indexPage) {
  QFile index(indexPage);
  // A page that cannot be opened reads as "not a gallery", the same as a page with no marker.
  if (!index.open(QIODevice::ReadOnly)) return {-1, false};
  return webgen::ReadGalleryMarker(index.read(kIndexHeadBytes));
}

QStringList GalleryAssets(const QString& indexPage, const QString& baseName) {
  const webgen::GalleryMark gallery = GalleryMarkOf(indexPage);
  if (gallery.count < 0) return {};
  return Present(FolderOf(indexPage), webgen::GalleryNamesFor(baseName, gallery.count).assets);
}

std::vector<webgen::ImageRecord> RecordsForUpload(const std::vector<webgen::ImageRecord>& generated,
                                                  const QStringList& paths,
                                                  const QStringList& displayNames,
                                                  const QString& outputFolder,
                                                  bool autoSpaceReplacement) {
  // Records the generation left are returned unchanged, without checking that their thumbnails
  // exist.
  if (!generated.empty()) return generated;
  auto records = webgen::BuildImageRecords(paths, displayNames, autoSpaceReplacement);
  for (webgen::ImageRecord& r : records) {
    const QString thumbnail = webgen::ThumbnailBaseFor(r, autoSpaceReplacement);
    // The thumbnail base is set only when its file exists, so an album made without thumbnails
    // sends none.
    if (QFile::exists(outputFolder + thumbnail + r.extension)) r.thumbnailBase = thumbnail;
  }
  return records;
}

UploadInput AlbumUploadInput(std::vector<webgen::ImageRecord> records, const webgen::GenerationState& generation,
                             const webgen::PageAttributes& attributes, bool autoSpaceReplacement,
                             bool deleteAfterUpload) {
  UploadInput input;
  input.records = std::move(records);
  input.outputFolder = generation.outputFolder;
  input.outputBaseName = generation.outputBaseName;
  input.mainBackground = attributes.display.backgroundText;
  input.linkBackground = attributes.link.backgroundText;
  input.sound = attributes.soundPath;
  input.autoSpaceReplacement = autoSpaceReplacement;
  input.deleteAfterUpload = deleteAfterUpload;
  input.generatedFiles = generation.writtenFiles;
  return input;
}

}  // namespace albryn::upload
