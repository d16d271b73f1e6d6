#pragma once
// The viewer/editor's state for one opening: the picture being edited, its work copy and the
// changed mark. Every alteration goes to the work copy; only Save and Save As write the picture.
// The work copy lives in a folder of its own under the per-user cache folder, made fresh for
// each opening, so it is never the picture itself, whatever folder the picture is in.
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "alteration.h"
#include "dialog_services.h"

namespace albryn::imaging {

// Where work copies go: "Albryn" in the per-user cache folder.
QString WorkCopyRoot();

class ImageEditSession {
 public:
  ImageEditSession(ui::DialogServices& dialogs, std::function<void(const QString& path)> openWithDefaultProgram,
                   QString workRoot = WorkCopyRoot());
  ~ImageEditSession();  // the work copy goes with the session
  ImageEditSession(const ImageEditSession&) = delete;
  ImageEditSession& operator=(const ImageEditSession&) = delete;

  // Makes the work copy of the picture. False when no picture was given: the window then closes
  // at once. A copy that fails is reported and the window stays open.
  bool open(const QString& imagePath);

  const QString& imagePath() const { return imagePath_; }
  QString imageFileName() const;
  // The work copy, which the window shows; empty before a copy was made.
  const QString& workPath() const { return workPath_; }
  bool changed() const { return changed_; }
  // " Image:<name>  Widh:<width>  Height:<height>", the size read from the work copy (0 when it
  // cannot be read).
  QString statusText() const;

  // Applies the alteration to the work copy and sets the changed mark, also when the operation
  // failed. A resize at 0 or 100 percent does nothing.
  void alter(Alteration alteration, int percent = 100);
  // Back to the picture as it is on disk.
  void undo();
  // Writes the work copy over the picture; false when that failed (reported).
  bool save();
  // Asks for a file name and writes the work copy there; that file is then the one edited.
  void saveAs();
  // Before the window closes: offers to save unsaved changes, then removes the work copy. False
  // when the user chose to save and that failed: the changes and the work copy stay.
  bool close();
  // Closes, then opens the picture (not the work copy) in the default program; false, with
  // nothing opened, when the close did not happen.
  bool externalEdit();

 private:
  bool copyOrReport(const QString& source, const QString& destination, const QString& failureText);

  ui::DialogServices& dialogs_;
  std::function<void(const QString&)> openWithDefaultProgram_;
  QString workRoot_;
  std::unique_ptr<QTemporaryDir> workFolder_;
  QString imagePath_;
  QString workPath_;
  bool changed_ = false;
};

}  // namespace albryn::imaging
