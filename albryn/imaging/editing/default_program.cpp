#include "default_program.h"

#include <QDesktopServices>
#include <QUrl>

namespace albryn::imaging {

void OpenWithDefaultProgram(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace albryn::imaging
