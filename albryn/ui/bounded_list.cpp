#include "bounded_list.h"

namespace albryn::ui {

QString BoundedList(const QStringList& items, qsizetype shown, const QString& separator) {
  QStringList listed = items.mid(0, shown);
  if (items.size() > shown) listed << QStringLiteral("and %1 more").arg(items.size() - shown);
  return listed.join(separator);
}

}  // namespace albryn::ui
