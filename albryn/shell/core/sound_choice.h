#pragma once
// Which sound the main window plays when it starts up and when a step starts, for the options
// that are checked.
#include <QString>
#include <optional>

#include "lamps.h"
#include "options.h"

namespace albryn::shell {

// A sound resource of the program: its group ("SOUNDS" or "VOICES") and its name.
struct SoundResource {
  QString name;
  QString type;
  bool operator==(const SoundResource&) const = default;
};

// The spoken welcome at start-up, when voice instructions are on.
std::optional<SoundResource> WelcomeSound(const OptionChecks& options);
// The click as a step starts, when program sounds are on.
std::optional<SoundResource> StepClick(const OptionChecks& options);
// The step's spoken instruction, chosen by its lamp, when voice instructions are on. It starts
// after the click and so cuts it off.
std::optional<SoundResource> StepVoice(const OptionChecks& options, Lamp lamp);

}  // namespace albryn::shell
