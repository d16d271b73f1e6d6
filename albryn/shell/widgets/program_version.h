#pragma once
// The program's version as the splash and the About window show it: the project's version,
// given by the build.
#include <QString>

namespace albryn::shell {

inline constexpr int kVersionMajor = ALBRYN_VERSION_MAJOR;
inline constexpr int kVersionMinor = ALBRYN_VERSION_MINOR;
inline constexpr int kVersionRevision = ALBRYN_VERSION_PATCH;

inline QString VersionText() {
  return QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

}  // namespace albryn::shell
