#include "shown_text.h"

namespace albryn::upload {

QString shown(const QString& text) {
  constexpr qsizetype kLimit = 200;
  QString line = text.simplified();
  return line.size() > kLimit ? line.left(kLimit) + "..." : line;
}

}  // namespace albryn::upload
