#pragma once
// Where users find the program on the web and whom they write to.
#include <QString>

namespace albryn::shell {

inline const QString kProgramWebAddress = QStringLiteral("https://www.albryn.example.org");
inline const QString kProgramEmail = QStringLiteral("support@albryn.example.org");
// The program's own help, by the menu path that opens it.
inline const QString kHelpMenuPath = QStringLiteral("Help > Albryn Help");

}  // namespace albryn::shell
