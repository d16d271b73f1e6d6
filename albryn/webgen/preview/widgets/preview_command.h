#pragma once
// Step 4: choose a page (the generated index page at first, later the page previewed last), read
// the note, and look at the page in the browser window as its web site will show it.
#include <QWidget>
#include <functional>

#include "frm_browser.h"

namespace albryn::webgen {

struct PreviewCommand {
  QWidget* owner = nullptr;
  ui::DialogServices& dialogs;
  PathEntryAccess pathEntries;
  // The site files of the last generation, answered in place of the pages' plain names.
  SiteFiles siteFiles;
  // Shows the browser window; modally over owner by default (tests look at it instead).
  std::function<void(FrmBrowser&)> show = [](FrmBrowser& browser) { browser.exec(); };

  void run() const;
};

}  // namespace albryn::webgen
