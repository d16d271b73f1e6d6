#include "sound_choice.h"

namespace albryn::shell {
namespace {

const QString kSounds = QStringLiteral("SOUNDS");
const QString kVoices = QStringLiteral("VOICES");

}  // namespace

std::optional<SoundResource> WelcomeSound(const OptionChecks& options) {
  if (!options[Option::VoicePrompt]) return std::nullopt;
  return SoundResource{QStringLiteral("WELCOME"), kVoices};
}

std::optional<SoundResource> StepClick(const OptionChecks& options) {
  if (!options[Option::Sounds]) return std::nullopt;
  return SoundResource{QStringLiteral("PICTURE"), kSounds};
}

std::optional<SoundResource> StepVoice(const OptionChecks& options, Lamp lamp) {
  if (!options[Option::VoicePrompt]) return std::nullopt;
  return SoundResource{QStringLiteral("STEP%1").arg(int(lamp) + 1), kVoices};
}

}  // namespace albryn::shell
