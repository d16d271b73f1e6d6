#pragma once
// "&Save Albryn File" and "&Load Albryn File": the dialogs, the ".alb" rule and the messages.
#include <QString>
#include <QStringList>
#include <optional>

#include "dialog_services.h"
#include "project_file.h"

namespace albryn::webgen {

// Asks for a file name (starting at the "alb" entry and programFolder) and writes data to it,
// with ".alb" added when the name does not end in it; the "alb" entry becomes the name as
// chosen. Returns whether the file was written.
bool SaveProject(ProjectData& data, ui::DialogServices& dialogs, const QString& programFolder);

// Asks for a project file and reads it into data (see ReadProjectFile), with the messages for an
// empty or failed load. Returns how the read went, or nothing when no file was chosen (after a
// failure part way what was read stays set).
std::optional<LoadOutcome> LoadProject(ProjectData& data, ui::DialogServices& dialogs, const QString& programFolder);

// Reads the project file at path into data with the messages of a load; the "alb" entry becomes
// path. What "&Load Albryn File" does once a file is chosen, and what opening a project named on
// the command line (a file manager's "Open With") does. Returns how the read went.
LoadOutcome OpenProjectFile(ProjectData& data, ui::DialogServices& dialogs, const QString& path);

// The project among the program's arguments: the first one ending in ".alb" (in any case).
std::optional<QString> ProjectFileArgument(const QStringList& arguments);

}  // namespace albryn::webgen
