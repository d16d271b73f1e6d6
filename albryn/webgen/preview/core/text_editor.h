#pragma once
// The user's plain text editor, started as a separate program that the caller does not wait for.
#include <QString>
#include <QStringList>
#include <optional>

namespace albryn::webgen {

struct EditorCommand {
  QString program;
  // The arguments before the file; a "%f" (or %F, %u, %U) among them stands for the file,
  // which otherwise follows them.
  QStringList arguments;
  // Where the choice came from, for messages: "VISUAL", a desktop file's path, or "PATH".
  QString origin;
  bool operator==(const EditorCommand&) const = default;
};

// The editor the user prefers: the command in $VISUAL (read by /bin/sh); else the desktop's
// default application for text/plain (asked of xdg-mime, started by its desktop file's Exec line
// unless it needs a terminal); else the first of a list of common graphical editors on the PATH.
std::optional<EditorCommand> FindTextEditor();

// The program and arguments that open file with editor.
QStringList EditorCommandLine(const EditorCommand& editor, const QString& file);

}  // namespace albryn::webgen
