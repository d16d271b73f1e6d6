#pragma once
// The alteration commands' menu items: the "Alter Image" sub-menus of the two list pop-ups, and
// the main window's "&Edit" menu, which has the same items.
#include <QList>
#include <utility>

#include "alteration.h"

class QAction;
class QMenu;

namespace albryn::imaging {

struct AlterImageActions {
  QAction* internalEditor = nullptr;
  QAction* externalEditor = nullptr;
  QList<std::pair<Alteration, QAction*>> alterations;  // "Paste Text on Image" is never shown
};

// Fills an "Alter Image" sub-menu: "Edit Image" > the two editors, "Rotate Image" > the three
// turns and the two flips, then resize, gamma, sharpen, gray and the hidden text item. Every item is enabled.
AlterImageActions FillAlterImageMenu(QMenu* menu);

}  // namespace albryn::imaging
