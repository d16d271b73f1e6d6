#pragma once
// The tip of the day: a small modal window with one usage hint picked at random, "&Next Tip" for
// another, and a check box that decides whether the window opens at the next start.
#include <QDialog>

#include "settings_store.h"

class QCheckBox;
class QLabel;

namespace albryn::shell {

class FrmTip : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Albryn Tip of the Day");

  FrmTip(SettingsStore& store, QWidget* owner);

  // The 1-based position of the tip shown.
  int currentTip() const { return currentTip_; }

 private:
  void showRandomTip();

  SettingsStore& store_;
  QLabel* tipText_;
  QCheckBox* loadAtStartup_;
  int currentTip_ = 0;
};

// Opens the tip window modally over the owner and returns when it is closed.
void ShowTipOfDay(SettingsStore& store, QWidget* owner);

}  // namespace albryn::shell
