#include "preview_rules.h"

namespace albryn::webgen {

QString PreviewNote() {
  const QString br = QStringLiteral("\r\n");
  return QStringLiteral("Important Note(1): When Pre-viewing a web page the Image") + br +
         QStringLiteral("Links may not work properly during Pre-View unless the generated") + br +
         QStringLiteral("web page was saved in the same directory as the images files.") + br +
         QStringLiteral("Background Images and Midi Music may not be displayed for the same reason.") + br + br +
         QStringLiteral("Important Note(2): The Links, Backgrounds and Music will work on the Internet") + br +
         QStringLiteral("since the Web Page Files and Images will be uploaded to the same directory.") + br;
}

QString PreviewStartFile(const QString& prevhtml, const QString& genhtml) {
  const QString lower = prevhtml.toLower();
  const bool unchosen = lower.endsWith(QStringLiteral("*.html")) || lower.endsWith(QStringLiteral("*.htm"));
  return unchosen ? genhtml : prevhtml;
}

ui::FileRequest PreviewFileRequest(const QString& initialName) {
  ui::FileRequest request;
  request.filter = kHtmlFilter;
  request.defaultExtension = QStringLiteral("HTML");
  request.initialName = initialName;
  return request;
}

}  // namespace albryn::webgen
