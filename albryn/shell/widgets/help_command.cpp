#include "help_command.h"

namespace albryn::shell {

void HelpCommand::run() const {
  webgen::FrmBrowser browser(dialogs, pathEntries, owner);
  browser.navigate(kHelpAddress);
  browser.setWindowTitle(kHelpCaption);
  show(browser);
}

}  // namespace albryn::shell
