#pragma once
// The two small dialogs before an alteration: the warning "Alter Image Warning!"
// (frmAlterImageWarning) and the resize percentage (frmResizePercent). Both are modal, centred
// on their owner and have no close box: they end by their buttons.
#include <QDialog>
#include <functional>

#include "dialog_services.h"

class QCheckBox;
class QLineEdit;
class QSlider;

namespace albryn::imaging {

class AlterImageWarning : public QDialog {
  Q_OBJECT

 public:
  // The box "Show Warning" starts as showWarning; clicking it calls showWarningClicked at once.
  AlterImageWarning(bool showWarning, std::function<void(bool on)> showWarningClicked, QWidget* owner);
};

// Shows the warning; 1 for "&OK", 0 for "&Cancel".
int AskAlterImageWarning(QWidget* owner, bool showWarning, const std::function<void(bool on)>& showWarningClicked);

class ResizePercentDialog : public QDialog {
  Q_OBJECT

 public:
  ResizePercentDialog(ui::DialogServices& dialogs, QWidget* owner);
  // The text box after "&OK" (the slider's position times 5, or a typed percentage from 1 to
  // 100; 0 is refused with a message and the dialog stays), "100" after "&Cancel".
  QString percent() const { return percent_; }

 private:
  ui::DialogServices& dialogs_;
  QSlider* slider_;
  QLineEdit* value_;
  QString percent_ = QStringLiteral("100");
};

// Shows the resize dialog and returns the percentage it leaves.
QString AskResizePercent(QWidget* owner, ui::DialogServices& dialogs);

}  // namespace albryn::imaging
