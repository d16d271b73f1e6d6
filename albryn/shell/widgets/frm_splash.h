#pragma once
// The first window of the program: the splash picture with the version. A click on the
// picture, any key or six seconds close it, and closing it opens the main window, once.
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace albryn::shell {

class FrmSplash : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShowMs = 6000;

  explicit FrmSplash(std::function<void()> openMainWindow, QWidget* parent = nullptr);

  QLabel* picture() const { return picture_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Closed by the window manager (Alt+F4, the taskbar): the main window opens all the same,
  // or the program would go on running with no window at all.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Closes the splash and opens the main window; the first call only.
  void finish();

  std::function<void()> openMainWindow_;
  QLabel* picture_;
  QTimer timer_;
  bool finished_ = false;
};

// Shows the splash centred on the screen; it deletes itself when it closes.
void ShowSplash(const std::function<void()>& openMainWindow);

}  // namespace albryn::shell
