#pragma once
// Plays the program's sound resources (the click and the spoken instructions) from memory, one
// at a time. A new sound stops the one that is playing; every failure is silent.
#include <QByteArray>
#include <QString>

#include "wave_image.h"

namespace albryn::shell {

// The flags of PlayResourceSound. Without kSoundAsync the call returns when the sound has ended;
// the sound is always played from its memory image, and no other sound stands in for one that
// cannot be played.
enum SoundFlag { kSoundAsync = 1, kSoundNoDefault = 2, kSoundMemory = 4 };
inline constexpr int kSoundDefaultFlags = kSoundNoDefault | kSoundMemory;

// Where the samples go: the sound device, or a test's recorder.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts playing; the samples stay valid until the next stop(). Returns at once.
  virtual void start(const QByteArray& samples, const WaveFormat& format) = 0;
  // Ends the sound that is playing, if any.
  virtual void stop() = 0;
  // Returns when the sound has ended, or after limitMs at the latest.
  virtual void waitUntilDone(qint64 limitMs) = 0;
};

class ResourceSoundPlayer {
 public:
  // The largest resource the player loads.
  static constexpr qsizetype kMaxResourceBytes = 16 * 1024 * 1024;

  explicit ResourceSoundPlayer(SoundOutput& output) : output_(output) {}
  ResourceSoundPlayer(const ResourceSoundPlayer&) = delete;
  ResourceSoundPlayer& operator=(const ResourceSoundPlayer&) = delete;
  ~ResourceSoundPlayer() { output_.stop(); }

  // Plays the resource `name` of the group `type` (":/<type>/<name>"). A missing or unplayable
  // resource changes nothing.
  void playResourceSound(const QString& name, const QString& type, int flags = kSoundDefaultFlags);

 private:
  SoundOutput& output_;
  // The sound last loaded; the output plays from these bytes until the next sound replaces them.
  QByteArray current_;
};

}  // namespace albryn::shell
