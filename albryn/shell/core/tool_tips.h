#pragma once
// The main window's pop-up tool tips, which the user can switch off: the tip each control gets
// in either state, by the control's object name.
#include <QList>
#include <QString>

namespace albryn::shell {

struct ControlToolTip {
  QString control;  // object name
  QString text;     // empty: no tip
  bool operator==(const ControlToolTip&) const = default;
};

// What the upload tips take from the upload panel: the example host name, and the password
// box's whole tip (it ends by saying where saved passwords are kept).
struct ToolTipExamples {
  QString host;
  QString passwordTip;
};

// Every control whose tip depends on the option, with its tip when tool tips are on or off.
// Controls not listed keep the tip the window gave them, in both states.
QList<ControlToolTip> ToolTipsFor(bool on, const ToolTipExamples& examples);

}  // namespace albryn::shell
