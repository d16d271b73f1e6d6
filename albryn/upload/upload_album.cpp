#include "upload_album.h"

#include <QFile>

#include "page_writers.h"
#include "paths.h"
#include "thumbnails.h"

namespace albryn::upload {

namespace {

// A frameset stands near the top of an index page; this much is read to find it.
constexpr qint64 kIndexHeadBytes = 64 * 1024;

}  // namespace

QStringList GeneratedPages(const QString& indexPage, const QString& baseName) {
  QFile index(indexPage);
  if (!index.open(QIODevice::ReadOnly)) return {};
  const QStringList pages{FileNameOf(indexPage)};
  if (!index.read(kIndexHeadBytes).toUpper().contains("<FRAMESET")) return pages;
  return pages + QStringList{webgen::LinkPageName(baseName), webgen::DisplayPageName(baseName)};
}

std::vector<webgen::ImageRecord> RecordsForUpload(const std::vector<webgen::ImageRecord>& generated,
                                                  const QStringList& paths,
                                                  const QStringList& displayNames,
                                                  const QString& outputFolder,
                                                  bool autoSpaceReplacement) {
  if (!generated.empty()) return generated;
  auto records = webgen::BuildImageRecords(paths, displayNames, autoSpaceReplacement);
  for (webgen::ImageRecord& r : records) {
    const QString thumbnail = webgen::ThumbnailBaseFor(r, autoSpaceReplacement);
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
