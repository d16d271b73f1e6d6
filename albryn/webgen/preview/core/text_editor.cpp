#include "text_editor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace albryn::webgen {
namespace {

constexpr int kXdgMimeTimeoutMs = 3000;

// Graphical editors of the common desktops, tried in this order.
const QStringList kCommonEditors{"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed",
                                 "pluma", "featherpad", "leafpad", "geany"};

bool IsFileCode(const QString& argument) {
  return argument == "%f" || argument == "%F" || argument == "%u" || argument == "%U";
}

std::optional<EditorCommand> FromCommandText(const QString& text, const QString& origin) {
  QStringList words = QProcess::splitCommand(text);
  if (words.isEmpty()) return std::nullopt;
  EditorCommand editor{words.takeFirst(), {}, origin};
  // Of the desktop entry field codes only the file stands for something here.
  for (const QString& word : words)
    if (IsFileCode(word) || !(word.size() == 2 && word.startsWith('%'))) editor.arguments << word;
  return editor;
}

QString DefaultTextApplication() {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/plain"});
  if (!query.waitForFinished(kXdgMimeTimeoutMs)) {
    query.kill();
    query.waitForFinished(kXdgMimeTimeoutMs);
    return {};
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
  return QString::fromUtf8(query.readAllStandardOutput()).trimmed().section('\n', 0, 0);
}

struct DesktopEntry {
  QString path;
  QString exec;
  bool terminal = false;
};

// The application's desktop entry (such as "gedit.desktop") from the desktop's folders.
std::optional<DesktopEntry> ReadDesktopEntry(const QString& desktopId) {
  if (desktopId.isEmpty() || desktopId.contains('/')) return std::nullopt;
  DesktopEntry entry{QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId), {}, false};
  QFile file(entry.path);
  if (entry.path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&file);
  bool inEntry = false;
  // Bounded: a desktop file is a few lines long.
  for (int line = 0; line < 2000 && !in.atEnd(); ++line) {
    const QString text = in.readLine().trimmed();
    if (text.startsWith('[')) inEntry = text == "[Desktop Entry]";
    else if (inEntry && text.startsWith("Exec=")) entry.exec = text.mid(5);
    else if (inEntry && text.startsWith("Terminal="))
      entry.terminal = text.mid(9).compare("true", Qt::CaseInsensitive) == 0;
  }
  return entry;
}

std::optional<EditorCommand> FromDesktopFile(const QString& desktopId) {
  const std::optional<DesktopEntry> entry = ReadDesktopEntry(desktopId);
  // A terminal editor started without a terminal would never be seen.
  if (!entry || entry->terminal) return std::nullopt;
  auto editor = FromCommandText(entry->exec, entry->path);
  if (!editor || QStandardPaths::findExecutable(editor->program).isEmpty()) return std::nullopt;
  return editor;
}

// VISUAL often names an editor for programs started in a terminal (vi, nano), which started
// from here would never be seen; the desktop entry of the command's program says so.
bool RunsInTerminal(const QString& command) {
  const QString program = QFileInfo(QProcess::splitCommand(command).value(0)).fileName();
  const std::optional<DesktopEntry> entry = ReadDesktopEntry(program + ".desktop");
  return entry && entry->terminal;
}

}  // namespace

std::optional<EditorCommand> FindTextEditor() {
  const QString visual = qEnvironmentVariable("VISUAL").trimmed();
  // The shell reads VISUAL as other programs that start it do (quotes, arguments); exec keeps
  // the editor in the started process.
  if (!visual.isEmpty() && !RunsInTerminal(visual))
    return EditorCommand{"/bin/sh", {"-c", "exec " + visual + " \"$@\"", "sh"}, "VISUAL"};
  if (auto editor = FromDesktopFile(DefaultTextApplication())) return editor;
  for (const QString& name : kCommonEditors)
    if (!QStandardPaths::findExecutable(name).isEmpty()) return EditorCommand{name, {}, "PATH"};
  return std::nullopt;
}

QStringList EditorCommandLine(const EditorCommand& editor, const QString& file) {
  QStringList line{editor.program};
  bool placed = false;
  for (const QString& argument : editor.arguments) {
    const bool code = IsFileCode(argument);
    // A file code is replaced by the file once; a second one is dropped.
    if (code && !placed) line << file;
    else if (!code) line << argument;
    placed = placed || code;
  }
  if (!placed) line << file;
  return line;
}

}  // namespace albryn::webgen
