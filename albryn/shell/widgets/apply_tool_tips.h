#pragma once
// Sets or clears the pop-up tool tips of the main window's controls.
class QWidget;

namespace albryn::shell {

void ApplyToolTips(QWidget& window, bool on);

}  // namespace albryn::shell
