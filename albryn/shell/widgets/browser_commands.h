#pragma once
// Connects the main window's commands that use the browser window or start other programs: the
// preview (step 4), "&Edit HTML", "&Albryn Help" and "&About".
namespace albryn::ui {
class DialogServices;
}

namespace albryn::shell {

class AlbrynWebPageGen;

void ConnectBrowserCommands(AlbrynWebPageGen& window, ui::DialogServices& dialogs);

}  // namespace albryn::shell
