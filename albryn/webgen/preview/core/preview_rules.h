#pragma once
// The texts and file choices of the preview command and the browser window.
#include <QString>

#include "dialog_services.h"

namespace albryn::webgen {

inline const QString kPreviewCaption = QStringLiteral("Albryn Web Page Preview");
inline const QString kPreviewNoteCaption = QStringLiteral("Pre-View Web page");
inline const QString kHtmlFilter = QStringLiteral("HTML (*.html)|*.html|HTM (*.htm)|*.htm|All (*.*)|*.*");

// The note shown before every preview.
QString PreviewNote();

// The page the preview's file dialog starts at: the page previewed last, or the generated index
// page while nothing has been previewed yet (prevhtml still a "*.html" or "*.htm" pattern).
QString PreviewStartFile(const QString& prevhtml, const QString& genhtml);

// The file-open dialog for a page to preview, starting at initialName.
ui::FileRequest PreviewFileRequest(const QString& initialName);

}  // namespace albryn::webgen
