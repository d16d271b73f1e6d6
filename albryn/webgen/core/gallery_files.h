#pragma once
// The names of the gallery style's files beside its index page. Every file of picture N (1 for
// the first record) is named after the index page's base name and N alone, so that no picture
// name can make two of them collide, and a picture's page keeps its address between builds as
// long as the picture keeps its place in the list.
#include <QString>
#include <QStringList>

namespace albryn::webgen {

struct GalleryPictureFiles {
  QString thumbnail;    // the thumbnail at 1x
  QString thumbnail2x;  // ... at 2x
  QString display;      // the display copy of about 1024 px on the long edge
  QString large;        // ... of about 2048 px
  QString animated;     // the animated display copy, which only a picture that moves has
  QString page;         // the picture's own page

  // The copies' names in the order an upload sends them; the animated copy's only when asked.
  QStringList copies(bool withAnimated) const;
};

GalleryPictureFiles GalleryFilesOf(const QString& baseName, int number);
QString GalleryStylesheetName(const QString& baseName);
QString GalleryScriptName(const QString& baseName);

// Every file name of a gallery of `count` pictures besides the index page, in the order an upload
// sends them: the copies (each picture's animated copy too, which may not be there) and the
// stylesheet and script first (`assets`), the pages after them.
struct GalleryNames {
  QStringList assets;
  QStringList pages;
};
GalleryNames GalleryNamesFor(const QString& baseName, int count);

// The line in the index page's head that marks a gallery, with the number of pictures and
// whether the originals are published (a loaded project's upload reads it back).
QString GalleryMarker(int count, bool linksOriginals);

struct GalleryMark {
  int count = 0;
  bool linksOriginals = false;
};
// The marker read from the start of an index page's bytes; count -1 when there is none.
GalleryMark ReadGalleryMarker(const QByteArray& indexHead);

}  // namespace albryn::webgen
