#pragma once
// Handing a file to the desktop's default program for its kind (the "open" action).
#include <QString>

namespace albryn::imaging {

// Asks the desktop to open the file; whether a program started is not looked at.
void OpenWithDefaultProgram(const QString& path);

}  // namespace albryn::imaging
