#pragma once
// The parts of a RIFF WAVE file that playing it needs: the sample format and where the samples
// lie. Only uncompressed PCM is accepted.
#include <QByteArray>
#include <optional>

namespace albryn::shell {

struct WaveFormat {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  bool operator==(const WaveFormat&) const = default;
};

struct WaveImage {
  WaveFormat format;
  qsizetype dataOffset = 0;  // the first sample byte
  qsizetype dataSize = 0;    // whole frames only, and never past the end of the file
  // The playing time in milliseconds.
  qint64 durationMs() const;
};

// Reads the header of a WAVE file held in memory; nothing when it is not PCM WAVE data that
// can be played.
std::optional<WaveImage> ParseWave(const QByteArray& bytes);

}  // namespace albryn::shell
