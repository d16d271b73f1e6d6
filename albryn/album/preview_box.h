#pragma once
// The small picture preview: a box that shows a picture scaled to fit, turned by its EXIF
// orientation. A picture that cannot be loaded leaves the box as it was.
#include <QLabel>
#include <QTimer>

namespace albryn {

class PreviewBox : public QLabel {
  Q_OBJECT

 public:
  explicit PreviewBox(QWidget* parent = nullptr);

  // Shows the picture at path; false, with the box unchanged, when it cannot be loaded.
  bool showPicture(const QString& path);
  // The picture file shown now, empty for the logo or nothing.
  QString shownPath() const { return shownPath_; }
  // Shows a picture that is not a file (the logo); null clears the box.
  void showImage(const QPixmap& picture);

 Q_SIGNALS:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Draws what is shown again at the box's new size, once a run of resizes has settled.
  void refit();

  QString shownPath_;
  QPixmap shownImage_;  // the picture that is not a file, at its own size
  QTimer refitTimer_;
};

}  // namespace albryn
