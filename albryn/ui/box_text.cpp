#include "box_text.h"

#include <QStringList>

namespace albryn::ui {

BoxText SplitLongList(const QString& text) {
  QStringList lines = text.split('\n');
  if (lines.size() <= kMostBoxLines) return {text, {}};
  const QString first = lines.takeFirst();
  const bool asks = lines.constLast().trimmed().endsWith('?');
  const QString question = asks ? lines.takeLast() : QString();
  const QString pointer = QStringLiteral("(%1 lines under Show Details)").arg(lines.size());
  return {first + '\n' + pointer + (asks ? '\n' + question : QString()), lines.join('\n')};
}

}  // namespace albryn::ui
