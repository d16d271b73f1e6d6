#pragma once
// The viewer/editor window "Image Viewer/Editor" (frmImageView): one picture large, its
// alterations made on a work copy with undo and redo over every step, and saved only when asked.
#include <QDialog>
#include <functional>

#include "image_edit_session.h"

class QAction;
class QLabel;

namespace albryn::imaging {

class ImageViewWindow : public QDialog {
  Q_OBJECT

 public:
  ImageViewWindow(ui::DialogServices& dialogs, std::function<void(const QString& path)> openWithDefaultProgram,
                  QWidget* owner = nullptr, QString workRoot = WorkCopyRoot());

  // Makes the work copy and shows it; false (the window is not to be shown) when no picture
  // was given.
  bool start(const QString& imagePath);

  ImageEditSession& session() { return session_; }

  // "Normal View" and "Full Size (100%)".
  void normalView();
  void fullSize();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape closes like the close box: changes are offered for saving.
  void reject() override { close(); }

 private:
  void buildMenus();
  void alter(Alteration alteration);
  void resizePicture();
  // Shows the work copy again with its status line, and which steps can be undone or redone.
  void showWorkCopy();

  ui::DialogServices& dialogs_;
  ImageEditSession session_;
  QLabel* picture_;
  QLabel* status_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
};

// Opens the viewer/editor modally on the picture; returns when it is closed, true when the
// picture was saved meanwhile.
bool OpenImageViewer(QWidget* owner, ui::DialogServices& dialogs, const QString& imagePath,
                     const std::function<void(const QString& path)>& openWithDefaultProgram);

}  // namespace albryn::imaging
