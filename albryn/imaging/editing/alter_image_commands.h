#pragma once
// The direct alteration commands of the main window: each alters every selected picture of the
// file list or the image list in place, without undo, after an optional warning; and the two
// editor commands. The dialogs and the preview belong to the window and come in as hooks.
#include <QString>
#include <QStringList>
#include <functional>

#include "alteration.h"
#include "dialog_services.h"
#include "settings_store.h"

namespace albryn::imaging {

// The pictures a command acts on.
struct AlterTargets {
  QStringList paths;  // the selected pictures, in list order (full paths)
  bool fromFileList = false;
  QString currentPath;  // image list: the path column's current row, empty for none
};

struct AlterHooks {
  // The option "Show Alter Image &Warning" and its check mark.
  std::function<bool()> showWarning;
  std::function<void(bool on)> setShowWarning;
  // Shows the warning dialog with its "Show Warning" box as given; the dialog calls
  // showWarningClicked when that box is clicked. Returns the answer: 1 go on, 0 stop.
  std::function<int(bool showWarning, const std::function<void(bool on)>& showWarningClicked)> askWarning;
  // Shows the resize dialog; returns the percentage text it leaves ("100" when cancelled).
  std::function<QString()> askResizePercent;
  // Loads a picture into the main window's preview; clears it.
  std::function<void(const QString& path)> showPreview;
  std::function<void()> clearPreview;
  // Hands a picture to the desktop's default program.
  std::function<void(const QString& path)> openWithDefaultProgram;
  // Opens the viewer/editor on a picture; true when the picture was saved there.
  std::function<bool(const QString& path)> openInternalEditor;
};

// The setting the warning's option is stored under, in section "Options".
inline const QString kShowAlterImageWarningKey = QStringLiteral("ShowAlterImageWarning");

class AlterImageCommands {
 public:
  // warningAnswer and resizePercent are the window's fields that keep the dialogs' last answers.
  AlterImageCommands(ui::DialogServices& dialogs, SettingsStore& store, AlterHooks hooks, int& warningAnswer,
                     QString& resizePercent);

  // Turns, flips, gamma, sharpen, gray, resize and the text, after the warning: every target
  // altered in place (each with the busy pointer), the preview reloaded. Pictures the operation
  // cannot handle stay as they are.
  void alter(Alteration alteration, const AlterTargets& targets);
  void openExternalEditor(const AlterTargets& targets);
  // The viewer/editor on one picture (the list's current one); the preview shows it again when
  // it was saved there.
  void openInternalEditor(const QString& path);

  // The warning dialog's "Show Warning" box was clicked: stored at once as "1" or "0".
  void showWarningClicked(bool on);

 private:
  // Shows the warning when the option asks for it; whether to go on.
  bool passWarning();
  void alterEach(Alteration alteration, const AlterTargets& targets, int percent);

  ui::DialogServices& dialogs_;
  SettingsStore& store_;
  AlterHooks hooks_;
  int& warningAnswer_;
  QString& resizePercent_;
};

}  // namespace albryn::imaging
