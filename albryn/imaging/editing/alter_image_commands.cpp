#include "alter_image_commands.h"

namespace albryn::imaging {

AlterImageCommands::AlterImageCommands(ui::DialogServices& dialogs, SettingsStore& store, AlterHooks hooks,
                                       int& warningAnswer, QString& resizePercent)
    : dialogs_(dialogs), store_(store), hooks_(std::move(hooks)), warningAnswer_(warningAnswer),
      resizePercent_(resizePercent) {}

bool AlterImageCommands::passWarning() {
  if (!hooks_.showWarning()) return true;
  warningAnswer_ = hooks_.askWarning(true, [this](bool on) { showWarningClicked(on); });
  return warningAnswer_ == 1;
}

void AlterImageCommands::showWarningClicked(bool on) {
  store_.write(QStringLiteral("Options"), kShowAlterImageWarningKey, on ? QStringLiteral("1") : QStringLiteral("0"));
  hooks_.setShowWarning(on);
}

void AlterImageCommands::alter(Alteration alteration, const AlterTargets& targets) {
  if (!passWarning()) return;  // every alteration replaces the pictures
  int percent = 100;
  if (alteration == Alteration::Resize) {
    resizePercent_ = hooks_.askResizePercent();
    bool number = false;
    percent = resizePercent_.trimmed().toInt(&number);
    if (!number || percent == 0 || percent == 100) return;
  }
  alterEach(alteration, targets, percent);
}

void AlterImageCommands::alterEach(Alteration alteration, const AlterTargets& targets, int percent) {
  for (const QString& path : targets.paths) {
    QString text;
    if (alteration == Alteration::PasteText) {
      text = dialogs_.input({QStringLiteral("Enter text for Image."), QStringLiteral("Paste Text on Image"), {}})
                 .value_or(QString());
    }
    ApplyAlteration(dialogs_, alteration, path, percent, text);  // a picture it cannot handle is skipped
    if (targets.fromFileList) hooks_.showPreview(path);  // the last one processed stays shown
  }
  if (targets.fromFileList) return;
  if (targets.currentPath.isEmpty()) {
    hooks_.clearPreview();
  } else {
    hooks_.showPreview(targets.currentPath);
  }
}

void AlterImageCommands::openExternalEditor(const AlterTargets& targets) {
  for (const QString& path : targets.paths) hooks_.openWithDefaultProgram(path);
}

void AlterImageCommands::openInternalEditor(const QString& path) {
  // The preview shows the picture as the editor saved it.
  if (hooks_.openInternalEditor(path)) hooks_.showPreview(path);
}

}  // namespace albryn::imaging
