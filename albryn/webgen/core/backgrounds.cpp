#include "backgrounds.h"

#include <QFileInfo>

#include "file_copy.h"
#include "paths.h"

namespace albryn::webgen {

namespace {

// Copies an existing file to outputFolder + webName; a missing file is only named.
std::optional<WriteFailure> CopyIntoAlbum(const QString& path, const QString& outputFolder,
                                          const QString& webName) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  if (const std::optional<CopyFailure> failure = CopyFileOver(path, outputFolder + webName))
    return failure->failure;
  return std::nullopt;
}

QString BackgroundValue(const QString& text, const QString& outputFolder, bool autoSpace,
                        std::optional<WriteFailure>& failure) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString webName = MakeWebName(FileNameOf(trimmed), autoSpace);
  if (webName.isEmpty()) return trimmed;  // a colour text: no file to copy
  if (!failure) failure = CopyIntoAlbum(trimmed, outputFolder, webName);
  return webName;
}

}  // namespace

QString SoundWebName(const QString& soundPath, bool autoSpaceReplacement) {
  return MakeWebName(FileNameOf(soundPath), autoSpaceReplacement);
}

PreparedBackgrounds PrepareBackgrounds(const PageAttributes& attributes, const QString& outputFolder,
                                       bool autoSpaceReplacement) {
  PreparedBackgrounds prepared;
  std::optional<WriteFailure>& failure = prepared.failure;
  prepared.values.mainBackValue = BackgroundValue(attributes.display.backgroundText, outputFolder,
                                                  autoSpaceReplacement, failure);
  prepared.values.linkBackValue = BackgroundValue(attributes.link.backgroundText, outputFolder,
                                                  autoSpaceReplacement, failure);
  const QString soundName = SoundWebName(attributes.soundPath, autoSpaceReplacement);
  if (!failure && !attributes.soundPath.isEmpty() && !soundName.isEmpty())
    failure = CopyIntoAlbum(attributes.soundPath, outputFolder, soundName);
  return prepared;
}

}  // namespace albryn::webgen
