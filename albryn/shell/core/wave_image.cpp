#include "wave_image.h"

#include <QtEndian>

namespace albryn::shell {
namespace {

constexpr quint16 kPcmFormatTag = 1;
constexpr int kMaxSampleRate = 192000;

quint32 Read32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 Read16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

std::optional<WaveFormat> ParseFormatChunk(const QByteArray& bytes, qsizetype at, quint32 size) {
  if (size < 16 || Read16(bytes, at) != kPcmFormatTag) return std::nullopt;
  WaveFormat format{.sampleRate = int(Read32(bytes, at + 4)),
                    .channels = Read16(bytes, at + 2),
                    .bitsPerSample = Read16(bytes, at + 14)};
  const bool playable = (format.channels == 1 || format.channels == 2) &&
                        (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.sampleRate > 0 &&
                        format.sampleRate <= kMaxSampleRate;
  if (!playable) return std::nullopt;
  return format;
}

}  // namespace

qint64 WaveImage::durationMs() const {
  const qint64 bytesPerSecond = qint64(format.sampleRate) * format.channels * (format.bitsPerSample / 8);
  return bytesPerSecond > 0 ? dataSize * 1000 / bytesPerSecond : 0;
}

std::optional<WaveImage> ParseWave(const QByteArray& bytes) {
  constexpr qsizetype kRiffHeader = 12;
  constexpr qsizetype kChunkHeader = 8;
  if (bytes.size() < kRiffHeader || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
  std::optional<WaveFormat> format;
  // Chunks follow each other, each padded to an even length; the format must come before the
  // samples.
  for (qsizetype at = kRiffHeader; at + kChunkHeader <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const quint32 size = Read32(bytes, at + 4);
    const qsizetype body = at + kChunkHeader;
    const qsizetype available = bytes.size() - body;
    if (id == "fmt ") {
      if (size > quint64(available)) return std::nullopt;
      format = ParseFormatChunk(bytes, body, size);
      if (!format) return std::nullopt;
    } else if (id == "data") {
      if (!format) return std::nullopt;
      // A recording cut short plays as far as it goes.
      const qsizetype frame = format->channels * (format->bitsPerSample / 8);
      qsizetype length = qMin(qsizetype(size), available);
      length -= length % frame;
      return WaveImage{.format = *format, .dataOffset = body, .dataSize = length};
    }
    at = body + qsizetype(size) + (size & 1);
  }
  return std::nullopt;
}

}  // namespace albryn::shell
