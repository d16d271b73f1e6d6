#pragma once
// A sound output for tests that records what a listener would hear: each sound that starts, by
// its resource name, and each sound that a later one cuts off.
#include <QFile>
#include <QHash>
#include <QStringList>

#include "resource_sound_player.h"

namespace albryn::shell::testing {

class RecordingSoundOutput : public SoundOutput {
 public:
  QStringList log;
  QList<qint64> waits;
  WaveFormat lastFormat;

  RecordingSoundOutput() {
    for (const QString path : {":/SOUNDS/PICTURE", ":/VOICES/WELCOME", ":/VOICES/STEP1", ":/VOICES/STEP2",
                               ":/VOICES/STEP3", ":/VOICES/STEP4", ":/VOICES/STEP5"}) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      if (const auto wave = ParseWave(bytes))
        names_.insert(bytes.mid(wave->dataOffset, wave->dataSize), path.section('/', -1));
    }
  }

  void start(const QByteArray& samples, const WaveFormat& format) override {
    playing_ = names_.value(samples, QStringLiteral("unknown sound"));
    lastFormat = format;
    log << playing_;
  }
  void stop() override {
    if (!playing_.isEmpty()) log << "cut " + playing_;
    playing_.clear();
  }
  void waitUntilDone(qint64 limitMs) override {
    waits << limitMs;
    playing_.clear();  // the sound has played to its end
  }
  // The sound ends by itself.
  void finish() { playing_.clear(); }

 private:
  QHash<QByteArray, QString> names_;
  QString playing_;
};

}  // namespace albryn::shell::testing
