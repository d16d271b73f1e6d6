#include "caption_width.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

namespace albryn::ui {
namespace {

// Title bars commonly use a bold face a little larger than the dialog's text; this reserve covers
// that and the icon and the close/maximise buttons beside the caption.
constexpr double kTitleFontGrowth = 1.25;
constexpr int kTitleBarButtons = 140;

}  // namespace

int WidthForCaption(const QWidget& window, const QString& caption) {
  QFont titleFont = window.font();
  titleFont.setBold(true);
  const int text = QFontMetrics(titleFont).horizontalAdvance(caption);
  return int(text * kTitleFontGrowth) + kTitleBarButtons;
}

void FitWidthToCaption(QWidget& window) {
  const int needed = WidthForCaption(window, window.windowTitle());
  // Dialogs such as message and input boxes size themselves from their layout and override a
  // minimum width, so the width goes into the layout as an empty item.
  if (QLayout* layout = window.layout()) {
    const QMargins margins = layout->contentsMargins();
    auto* spacer = new QSpacerItem(needed - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                   QSizePolicy::Minimum);
    // In a grid (a message box's) the width spans every column; in the first column alone it
    // would widen the icon's column and squeeze the text into a narrow strip.
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
      grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
      layout->addItem(spacer);
  } else if (window.minimumWidth() < needed) {
    window.setMinimumWidth(needed);
  }
}

}  // namespace albryn::ui
