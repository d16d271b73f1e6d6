#include "backgrounds.h"

#include <QFileInfo>

#include "file_copy.h"
#include "paths.h"

namespace albryn::webgen {

namespace {

// Copies an existing file to outputFolder + webName; a missing file is only named.
std::optional<WriteFailure> CopyIntoAlbum(const QString& path, const QString& outputFolder,
                                          const QString& webName, const FileSet& albumPictures) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const QString destination = outputFolder + webName;
  if (albumPictures.contains(destination) && !SameFile(path, destination))
    return WriteFailure{75, QStringLiteral("Path/File access error: ") + destination +
                                QStringLiteral(" (a picture of the album; the copy of ") + path +
                                QStringLiteral(" would replace it)")};
  if (const std::optional<CopyFailure> failure = CopyFileOver(path, destination)) return failure->failure;
  return std::nullopt;
}

QString BackgroundValue(const QString& text, const QString& outputFolder, bool autoSpace,
                        const FileSet& albumPictures, std::optional<WriteFailure>& failure) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString webName = MakeWebName(FileNameOf(trimmed), autoSpace);
  if (webName.isEmpty()) return trimmed;  // a colour text: no file to copy
  if (!failure) failure = CopyIntoAlbum(trimmed, outputFolder, webName, albumPictures);
  return webName;
}

}  // namespace

QString SoundWebName(const QString& soundPath, bool autoSpaceReplacement) {
  return MakeWebName(FileNameOf(soundPath), autoSpaceReplacement);
}

PreparedBackgrounds PrepareBackgrounds(const PageAttributes& attributes, const QString& outputFolder,
                                       bool autoSpaceReplacement, const FileSet& albumPictures) {
  PreparedBackgrounds prepared;
  std::optional<WriteFailure>& failure = prepared.failure;
  prepared.values.mainBackValue = BackgroundValue(attributes.display.backgroundText, outputFolder,
                                                  autoSpaceReplacement, albumPictures, failure);
  prepared.values.linkBackValue = BackgroundValue(attributes.link.backgroundText, outputFolder,
                                                  autoSpaceReplacement, albumPictures, failure);
  const QString soundName = SoundWebName(attributes.soundPath, autoSpaceReplacement);
  if (!failure && !attributes.soundPath.isEmpty() && !soundName.isEmpty())
    failure = CopyIntoAlbum(attributes.soundPath, outputFolder, soundName, albumPictures);
  return prepared;
}

}  // namespace albryn::webgen
