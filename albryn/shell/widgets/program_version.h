#pragma once
// The program's version as the splash and the About window show it.
#include <QString>

namespace albryn::shell {

inline constexpr int kVersionMajor = 5;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 3;

inline QString VersionText() {
  return QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

}  // namespace albryn::shell
