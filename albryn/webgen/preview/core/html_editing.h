#pragma once
// "&Edit HTML": the generated pages in the user's text editor, one editor process per page.
#include <QList>
#include <QString>

#include "dialog_services.h"

namespace albryn::webgen {

inline const QString kNoHtmlGenerated = QStringLiteral("No HTML Web Page Files have been generated.");
inline const QString kEditHtmlError = QStringLiteral("Error Opening HTML FIles: ");

// Opens the display page and the link page of the generated index page genhtml (when they
// exist) and then the index page itself, each in its own editor process, in that order.
// nothingGenerated: genhtml still holds its initial pattern. A missing index page does nothing.
// Returns the ids of the started processes in start order.
QList<qint64> EditHtmlPages(const QString& genhtml, bool nothingGenerated, ui::DialogServices& dialogs);

}  // namespace albryn::webgen
