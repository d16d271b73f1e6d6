#include "imaging_windows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>

#include "alter_image_dialogs.h"
#include "default_program.h"
#include "image_view_window.h"
#include "scan_widgets.h"

namespace albryn::imaging {

void UseImagingWindows(AlterHooks& hooks, QWidget* owner, ui::DialogServices& dialogs) {
  hooks.askWarning = [owner](bool showWarning, const std::function<void(bool)>& clicked) {
    return AskAlterImageWarning(owner, showWarning, clicked);
  };
  hooks.askResizePercent = [owner, &dialogs] { return AskResizePercent(owner, dialogs); };
  hooks.openWithDefaultProgram = OpenWithDefaultProgram;
  hooks.openInternalEditor = [owner, &dialogs](const QString& path) {
    return OpenImageViewer(owner, dialogs, path, OpenWithDefaultProgram);
  };
}

void UseImagingWindows(ScanHooks& hooks, QWidget* owner, std::function<void(const QPixmap&)> showInPreview) {
  hooks.chooseSource = [owner](const QList<ScanDevice>& devices, const QString& current) {
    return ChooseScanSource(owner, devices, current);
  };
  hooks.scan = [owner](const QString& device) { return ScanWithProgress(owner, device); };
  hooks.showAcquired = [showInPreview = std::move(showInPreview)](const QImage& picture) {
    QGuiApplication::clipboard()->setImage(picture);
    showInPreview(QPixmap::fromImage(picture));
  };
}

}  // namespace albryn::imaging
