/*
 * Folds all white space onto one line before control and format characters become "?", so line
 * breaks turn into spaces rather than marks, and cuts the result at 200 characters.
 */
#include "shown_text.h"

namespace albryn::upload {

QString printable(QString text) {
  for (QChar& c : text) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = u'?';
  }
  return text;
}

QString shown(const QString& text) {
  constexpr qsizetype kLimit = 200;
  const QString line = printable(text.simplified());
  return line.size() > kLimit ? line.left(kLimit) + "..." : line;
}

}  // namespace albryn::upload
