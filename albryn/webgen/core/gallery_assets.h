#pragma once
// The gallery's own stylesheet and viewer script, written beside its pages. Both are fixed
// texts: nothing of the album goes into them (the pages carry the names and sizes).
#include <QStringList>

namespace albryn::webgen {

QStringList GalleryStylesheet();
QStringList GalleryScript();

}  // namespace albryn::webgen
