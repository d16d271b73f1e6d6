#include "alter_image_menu.h"

#include <QMenu>

namespace albryn::imaging {

AlterImageActions FillAlterImageMenu(QMenu* menu) {
  AlterImageActions actions;
  QMenu* edit = menu->addMenu(QStringLiteral("Edit Image"));
  actions.internalEditor = edit->addAction(QStringLiteral("Open Internal Editor"));
  actions.externalEditor = edit->addAction(QStringLiteral("Open External Editor"));
  QMenu* rotate = menu->addMenu(QStringLiteral("Rotate Image"));
  const auto add = [&actions](QMenu* to, Alteration alteration, const QString& caption) {
    actions.alterations.append({alteration, to->addAction(caption)});
  };
  add(rotate, Alteration::RotateRight, QStringLiteral("Rotate Right 90"));
  add(rotate, Alteration::RotateLeft, QStringLiteral("Rotate Left 90"));
  add(rotate, Alteration::Rotate180, QStringLiteral("Rotate 180"));
  rotate->addSeparator();
  add(rotate, Alteration::FlipHorizontal, QStringLiteral("Flip Horizontal"));
  add(rotate, Alteration::FlipVertical, QStringLiteral("Flip Vertical"));
  add(menu, Alteration::Resize, QStringLiteral("Resize Image"));
  add(menu, Alteration::Gamma, QStringLiteral("Gamma Correct Image"));
  add(menu, Alteration::Sharpen, QStringLiteral("Sharpen Image"));
  add(menu, Alteration::Grayscale, QStringLiteral("Grayscale Image"));
  add(menu, Alteration::PasteText, QStringLiteral("Paste Text on Image"));
  actions.alterations.back().second->setVisible(false);
  menu->menuAction()->setEnabled(true);
  return actions;
}

}  // namespace albryn::imaging
