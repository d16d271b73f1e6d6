#include "backgrounds.h"

#include <QFileInfo>
#include <algorithm>

#include "file_copy.h"
#include "paths.h"

namespace albryn::webgen {

namespace {

// Copies an existing file to outputFolder + webName; a missing file is only named.
std::optional<WriteFailure> CopyIntoAlbum(const QString& path, const QString& outputFolder,
                                          const QString& webName, const FileSet& albumPictures,
                                          QStringList& copies) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const QString destination = outputFolder + webName;
  if (albumPictures.contains(destination) && !SameFile(path, destination))
    return WriteFailure{75, QStringLiteral("Path/File access error: ") + destination +
                                QStringLiteral(" (a picture of the album; the copy of ") + path +
                                QStringLiteral(" would replace it)")};
  if (SameFile(path, destination)) return std::nullopt;  // the file itself: no copy
  if (const std::optional<CopyFailure> failure =
          CopyFileOver(path, destination, {.noWiderThanSource = true, .refuseSystemFiles = true}))
    return failure->failure;
  if (!copies.contains(destination)) copies << destination;
  return std::nullopt;
}

// The web name of a background text that names a file; empty for a colour text or an empty one.
QString BackgroundWebName(const QString& trimmed, bool autoSpace) {
  return trimmed.isEmpty() ? QString() : MakeWebName(FileNameOf(trimmed), autoSpace);
}

QString BackgroundValue(const QString& text, const QString& outputFolder, bool autoSpace,
                        const FileSet& albumPictures, std::optional<WriteFailure>& failure,
                        QStringList& copies) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString webName = BackgroundWebName(trimmed, autoSpace);
  if (webName.isEmpty()) return trimmed;  // a colour text: no file to copy
  if (!failure) failure = CopyIntoAlbum(trimmed, outputFolder, webName, albumPictures, copies);
  return webName;
}

}  // namespace

std::vector<AlbumCopy> AlbumCopies(const PageAttributes& attributes, const QString& outputFolder,
                                   bool autoSpaceReplacement) {
  std::vector<AlbumCopy> copies;
  for (const QString& text : {attributes.display.backgroundText, attributes.link.backgroundText}) {
    const QString trimmed = text.trimmed();
    const QString webName = BackgroundWebName(trimmed, autoSpaceReplacement);
    if (!webName.isEmpty()) copies.push_back({AlbumCopy::Kind::Background, trimmed, outputFolder + webName});
  }
  const QString soundName = SoundWebName(attributes.soundPath, autoSpaceReplacement);
  if (!attributes.soundPath.isEmpty() && !soundName.isEmpty())
    copies.push_back({AlbumCopy::Kind::Sound, attributes.soundPath, outputFolder + soundName});
  return copies;
}

std::vector<AlbumCopy> PlannedCopies(const PageAttributes& attributes, const QString& outputFolder,
                                     bool autoSpaceReplacement) {
  std::vector<AlbumCopy> planned;
  for (const AlbumCopy& copy : AlbumCopies(attributes, outputFolder, autoSpaceReplacement)) {
    if (!QFileInfo(copy.source).isFile() || SameFile(copy.source, copy.destination)) continue;
    const bool seen = std::any_of(planned.begin(), planned.end(),
                                  [&](const AlbumCopy& c) { return c.destination == copy.destination; });
    if (!seen) planned.push_back(copy);
  }
  return planned;
}

QString SoundWebName(const QString& soundPath, bool autoSpaceReplacement) {
  return MakeWebName(FileNameOf(soundPath), autoSpaceReplacement);
}

PreparedBackgrounds PrepareBackgrounds(const PageAttributes& attributes, const QString& outputFolder,
                                       bool autoSpaceReplacement, const FileSet& albumPictures) {
  PreparedBackgrounds prepared;
  std::optional<WriteFailure>& failure = prepared.failure;
  prepared.values.mainBackValue = BackgroundValue(attributes.display.backgroundText, outputFolder,
                                                  autoSpaceReplacement, albumPictures, failure, prepared.copies);
  prepared.values.linkBackValue = BackgroundValue(attributes.link.backgroundText, outputFolder,
                                                  autoSpaceReplacement, albumPictures, failure, prepared.copies);
  const QString soundName = SoundWebName(attributes.soundPath, autoSpaceReplacement);
  if (!failure && !attributes.soundPath.isEmpty() && !soundName.isEmpty())
    failure = CopyIntoAlbum(attributes.soundPath, outputFolder, soundName, albumPictures, prepared.copies);
  return prepared;
}

}  // namespace albryn::webgen
