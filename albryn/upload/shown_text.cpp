#include "shown_text.h"

namespace albryn::upload {

QString shown(const QString& text) {
  constexpr qsizetype kLimit = 200;
  QString line = text.simplified();
  // Control and format characters (escape sequences, direction overrides) could reorder or hide
  // what the user reads, as in a certificate's names.
  for (QChar& c : line) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = u'?';
  }
  return line.size() > kLimit ? line.left(kLimit) + "..." : line;
}

}  // namespace albryn::upload
