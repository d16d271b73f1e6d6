#pragma once
// Window captions are drawn by the window manager, which cuts a caption that is wider than its
// window short ("Renam... Files"). Dialogs whose natural width is small widen themselves here so
// that their whole caption shows.
#include <QString>

class QWidget;

namespace albryn::ui {

// The width a top-level window needs to show caption in full, with room for the title bar's icon
// and buttons.
int WidthForCaption(const QWidget& window, const QString& caption);

// Makes the window at least WidthForCaption of its current caption wide. Call it once the
// window's layout holds its contents.
void FitWidthToCaption(QWidget& window);

}  // namespace albryn::ui
