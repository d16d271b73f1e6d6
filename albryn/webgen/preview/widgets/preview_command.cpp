#include "preview_command.h"

#include "preview_rules.h"

namespace albryn::webgen {

void PreviewCommand::run() const {
  const QString start = PreviewStartFile(pathEntries.get(QStringLiteral("prevhtml")),
                                         pathEntries.get(QStringLiteral("genhtml")));
  const auto page = dialogs.openFile(PreviewFileRequest(start));
  if (!page) return;
  pathEntries.set(QStringLiteral("prevhtml"), *page);
  dialogs.message(PreviewNote(), ui::MessageIcon::Information, ui::MessageButtons::Ok, kPreviewNoteCaption);

  FrmBrowser browser(dialogs, pathEntries, owner);
  browser.setSiteFiles(siteFiles);
  browser.navigate(*page);
  show(browser);
}

}  // namespace albryn::webgen
