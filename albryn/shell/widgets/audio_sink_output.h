#pragma once
// Plays samples on the system's default sound output through Qt Multimedia. Without a sound
// device nothing plays and nothing is reported.
#include <QBuffer>
#include <QObject>
#include <memory>

#include "resource_sound_player.h"

class QAudioSink;

namespace albryn::shell {

class AudioSinkOutput : public QObject, public SoundOutput {
  Q_OBJECT

 public:
  AudioSinkOutput();
  ~AudioSinkOutput() override;

  void start(const QByteArray& samples, const WaveFormat& format) override;
  void stop() override;
  void waitUntilDone(qint64 limitMs) override;

  // A sound is being played.
  bool playing() const;

 Q_SIGNALS:
  void finished();

 private:
  QBuffer buffer_;
  std::unique_ptr<QAudioSink> sink_;
  quint64 soundsStarted_ = 0;
};

}  // namespace albryn::shell
