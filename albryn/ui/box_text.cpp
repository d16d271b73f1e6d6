#include "box_text.h"

#include <QStringList>

namespace albryn::ui {

BoxText SplitLongList(const QString& text) {
  QStringList lines = text.split('\n');
  if (lines.size() <= kMostBoxLines) return {text, {}};
  const QString first = lines.takeFirst();
  // What follows the list stays in the box: a question, or a closing paragraph (a last line after
  // an empty one), which tells what the buttons do.
  const bool closing = lines.size() >= 2 && lines.at(lines.size() - 2).trimmed().isEmpty();
  const bool kept = closing || lines.constLast().trimmed().endsWith('?');
  const QString last = kept ? lines.takeLast() : QString();
  if (closing) lines.removeLast();
  const QString pointer = QStringLiteral("(%1 lines under Show Details)").arg(lines.size());
  return {first + '\n' + pointer + (kept ? '\n' + last : QString()), lines.join('\n')};
}

}  // namespace albryn::ui
