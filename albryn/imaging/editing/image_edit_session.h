#pragma once
// The viewer/editor's state for one opening: the picture being edited, its work copy with the
// history of its states, and the changed mark. Every alteration goes to the work copy; only Save
// and Save As write the picture.
// The work copy lives in a folder of its own under the per-user cache folder, made fresh for
// each opening, so it is never the picture itself, whatever folder the picture is in.
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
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
  // Whether the work copy was written over the picture (Save, or a close that saved) since the
  // opening; Save As writes another file.
  bool savedOnce() const { return savedOnce_; }
  // Whether the work copy differs from the picture as last opened or saved.
  bool changed() const { return current_ != saved_; }
  // " Image: <name>  Width: <width>  Height: <height>", the size read from the work copy (0 when
  // it cannot be read), then what the last alteration did ("saved at JPEG quality 80").
  QString statusText() const;

  // Applies the alteration to the work copy; a change becomes a new step of the history (the
  // steps that were undone are dropped). A failed or cancelled alteration changes nothing. A
  // resize at 0 or 100 percent does nothing.
  void alter(Alteration alteration, int percent = 100);
  // One step back or forward in the history: the work copy becomes exactly what it was then.
  bool canUndo() const { return current_ > 0; }
  bool canRedo() const { return current_ + 1 < steps_.size(); }
  void undo();
  void redo();
  // Back to the picture as it is on disk, as a new step (so it can be undone in turn).
  void revert();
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
  // Keeps the work copy as the newest step, after the current one.
  bool addStep();
  void goToStep(qsizetype step);

  ui::DialogServices& dialogs_;
  std::function<void(const QString&)> openWithDefaultProgram_;
  QString workRoot_;
  std::unique_ptr<QTemporaryDir> workFolder_;   // holds the work copy alone, under the picture's name
  std::unique_ptr<QTemporaryDir> stepsFolder_;  // the history's files
  QString imagePath_;
  QString workPath_;
  QStringList steps_;         // the work copy's states, each kept in a file of its own
  qsizetype current_ = 0;     // the step the work copy holds
  qsizetype saved_ = 0;       // the step the picture on disk holds; -1 for none
  QString note_;              // what the last alteration did
  bool savedOnce_ = false;
};

}  // namespace albryn::imaging
