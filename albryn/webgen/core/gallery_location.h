#pragma once
// Which pictures carry the place they were taken: a GPS position in their EXIF or XMP data.
#include <QStringList>

namespace albryn::webgen {

// The paths among `paths` whose pictures carry a GPS position, in list order, each once. Only
// the headers are read; a file that cannot be read counts as carrying none.
QStringList PicturesWithLocation(const QStringList& paths);

// The warning that names them (at most 20, then how many more).
QString LocationWarning(const QStringList& pictures);

}  // namespace albryn::webgen
