#include "album_files.h"

#include "paths.h"

namespace albryn::webgen {

std::vector<AlbumFile> AlbumFiles(const std::vector<ImageRecord>& records, const QString& outputFolder,
                                  const QStringList& decorations, bool autoSpaceReplacement) {
  std::vector<AlbumFile> files;
  for (const QString& field : decorations) {
    const QString name = FileNameOf(field);
    if (field.trimmed().isEmpty() || name.isEmpty()) continue;
    files.push_back({AlbumFile::Kind::Decoration, field, MakeWebName(name, autoSpaceReplacement)});
  }
  for (int i = 0; i < int(records.size()); ++i) {
    const ImageRecord& record = records[size_t(i)];
    files.push_back({AlbumFile::Kind::Picture, record.sourcePath(), record.webBase + record.extension, i});
    if (!record.hasThumbnail()) continue;
    const QString thumbnail = record.thumbnailBase + record.extension;
    files.push_back({AlbumFile::Kind::Thumbnail, outputFolder + thumbnail, thumbnail, i});
  }
  return files;
}

}  // namespace albryn::webgen
