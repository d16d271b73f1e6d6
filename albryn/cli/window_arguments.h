#pragma once
// The arguments the window takes: a largest number of pictures, a project file to open and the
// options of the toolkit itself (-style, -platform, ...). Anything else is a mistake, such as a
// mistyped command, and is refused before a window is made.
#include <QString>
#include <QStringList>

namespace albryn::cli {

// The one-line description of the first argument the window does not take, or empty when it
// takes them all. arguments are without the program name.
QString WindowArgumentsProblem(const QStringList& arguments);

// Why the window cannot open on this system (no display to show it on), or empty.
QString NoDisplayProblem(const QStringList& arguments);

// The lines that refuse wrong arguments end with: how the program is called.
QString ShortUsage();

}  // namespace albryn::cli
