#pragma once
// Help: the program's manual, shipped inside the program, in the browser window, so that help
// works without a network.
#include <QWidget>
#include <functional>

#include "frm_browser.h"

namespace albryn::shell {

inline const QString kHelpAddress = QStringLiteral("qrc:/help/index.html");
inline const QString kHelpCaption = QStringLiteral("Albryn Help File");

struct HelpCommand {
  QWidget* owner = nullptr;
  ui::DialogServices& dialogs;
  webgen::PathEntryAccess pathEntries;
  // Shows the browser window; modally over owner by default (tests look at it instead).
  std::function<void(webgen::FrmBrowser&)> show = [](webgen::FrmBrowser& browser) { browser.exec(); };

  void run() const;
};

}  // namespace albryn::shell
