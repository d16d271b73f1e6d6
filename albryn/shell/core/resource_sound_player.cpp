#include "resource_sound_player.h"

#include <QFile>

namespace albryn::shell {
namespace {

// Time allowed beyond a sound's own length when a caller waits for its end.
constexpr qint64 kWaitMarginMs = 2000;

QByteArray LoadResource(const QString& name, const QString& type) {
  QFile file(QStringLiteral(":/%1/%2").arg(type, name));
  if (file.size() > ResourceSoundPlayer::kMaxResourceBytes || !file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

void ResourceSoundPlayer::playResourceSound(const QString& name, const QString& type, int flags) {
  QByteArray bytes = LoadResource(name, type);
  const std::optional<WaveImage> wave = ParseWave(bytes);
  if (!wave) return;
  // The old sound stops before its bytes are let go.
  output_.stop();
  current_ = std::move(bytes);
  output_.start(QByteArray::fromRawData(current_.constData() + wave->dataOffset, wave->dataSize), wave->format);
  if (!(flags & kSoundAsync)) output_.waitUntilDone(wave->durationMs() + kWaitMarginMs);
}

}  // namespace albryn::shell
