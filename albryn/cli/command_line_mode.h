#pragma once
// The command-line mode of the albryn executable: "albryn build ...", "albryn publish ...",
// "--help" and "--version", run without a window on a QCoreApplication.
#include <functional>
#include <optional>

#include "settings_store.h"

namespace albryn::cli {

// Whether argv asks for the command-line mode. Reads argv only, so it can run before any
// application object exists.
bool WantsCommandLine(int argc, char** argv);

// For a start of the window: the exit status when the window must not start (arguments it does
// not take, such as a mistyped command, or no display to show it on), after one line that says
// why; nothing when it may start. Reads argv only, so it can run before any application object
// exists.
std::optional<int> RefuseWindowArguments(int argc, char** argv);

// Runs the command and returns the exit status. storedAutoSpace reads the window's automatic
// space replacement option from the settings store.
int RunCommandLine(int argc, char** argv, const std::function<bool(const SettingsStore&)>& storedAutoSpace);

}  // namespace albryn::cli
