#include "backgrounds.h"

#include <QFile>
#include <QFileInfo>

#include "paths.h"
#include "safe_file_writer.h"

namespace albryn::webgen {

namespace {

// Copies an existing file to outputFolder + webName; a missing file is only named.
std::optional<WriteFailure> CopyIntoAlbum(const QString& path, const QString& outputFolder,
                                          const QString& webName) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return CopyFileOver(path, outputFolder + webName);
}

WriteFailure ReadFailure(const QString& source, const QFile& in) {
  return {75, QStringLiteral("Path/File access error: ") + source + QStringLiteral(" (") +
                  in.errorString() + QStringLiteral(")")};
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

std::optional<WriteFailure> CopyFileOver(const QString& source, const QString& destination) {
  const QFileInfo from(source);
  const QFileInfo to(destination);
  if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) return std::nullopt;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return ReadFailure(source, in);
  SafeFileWriter out(destination);
  if (!out.open()) return out.failure();
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty()) return ReadFailure(source, in);
    if (!out.write(chunk)) return out.failure();
  }
  out.commit();
  return out.failure();
}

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
