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

// The examples two of the upload tips quote: the host name and the password the upload panel
// starts with; and the sentence that ends the password tip, where saved passwords are kept.
struct ToolTipExamples {
  QString host;
  QString password;
  QString passwordNote;
};

// Every control whose tip depends on the option, with its tip when tool tips are on or off.
// Controls not listed keep the tip the window gave them, in both states.
QList<ControlToolTip> ToolTipsFor(bool on, const ToolTipExamples& examples);

}  // namespace albryn::shell
