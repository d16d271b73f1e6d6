#include "audio_sink_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

namespace albryn::shell {

AudioSinkOutput::AudioSinkOutput() = default;

AudioSinkOutput::~AudioSinkOutput() { stop(); }

void AudioSinkOutput::start(const QByteArray& samples, const WaveFormat& format) {
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  QAudioFormat audioFormat;
  audioFormat.setSampleRate(format.sampleRate);
  audioFormat.setChannelCount(format.channels);
  audioFormat.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  buffer_.setData(samples);
  buffer_.open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, audioFormat);
  // The sink goes idle when it has played every sample; then the device is given back, unless
  // another sound has taken its place by then.
  const quint64 sound = ++soundsStarted_;
  connect(sink_.get(), &QAudioSink::stateChanged, this, [this, sound](QAudio::State state) {
    if (state != QAudio::IdleState) return;
    QTimer::singleShot(0, this, [this, sound] {
      if (sound == soundsStarted_) stop();
    });
  });
  sink_->start(&buffer_);
  if (sink_->error() != QAudio::NoError) stop();
}

void AudioSinkOutput::stop() {
  const bool wasPlaying = playing();
  if (sink_) {
    sink_->disconnect(this);
    sink_->stop();
    sink_.reset();
  }
  buffer_.close();
  buffer_.setData(QByteArray());
  if (wasPlaying) Q_EMIT finished();
}

bool AudioSinkOutput::playing() const { return sink_ != nullptr; }

void AudioSinkOutput::waitUntilDone(qint64 limitMs) {
  if (!playing()) return;
  QEventLoop loop;
  connect(this, &AudioSinkOutput::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace albryn::shell
