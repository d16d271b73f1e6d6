#pragma once
// A list of names for a message: the first few, then how many more, so that a message about
// thousands of files stays readable and bounded.
#include <QString>
#include <QStringList>

namespace albryn::ui {

// The first `shown` items joined by separator, followed (after the separator) by "and N more"
// when there are more.
QString BoundedList(const QStringList& items, qsizetype shown, const QString& separator);

}  // namespace albryn::ui
