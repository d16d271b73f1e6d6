#pragma once
// The hooks the picture commands take from this folder's windows: the warning and resize
// dialogs, the viewer/editor, the desktop's default program, the source chooser and the scan.
#include <QWidget>

#include "alter_image_commands.h"
#include "scan_commands.h"

namespace albryn::imaging {

// Fills the dialog, editor and default-program hooks; the window fills the option and preview
// ones.
void UseImagingWindows(AlterHooks& hooks, QWidget* owner, ui::DialogServices& dialogs);
// Fills the scan hooks; an acquired picture is put on the clipboard and handed to showInPreview.
void UseImagingWindows(ScanHooks& hooks, QWidget* owner, std::function<void(const QPixmap& picture)> showInPreview);

}  // namespace albryn::imaging
