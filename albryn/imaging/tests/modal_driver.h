#pragma once
// Answers the modal dialogs a command opens, in the order expected, by their object names. A
// dialog nobody expected is recorded and rejected, so a test never hangs on one.
#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

namespace albryn::testing {

class ModalDriver {
 public:
  ModalDriver() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  // The next modal dialog should be `name`; act on it (click its buttons).
  void expect(const QString& name, std::function<void(QDialog*)> act) { expected_.push_back({name, std::move(act)}); }
  bool allShown() const { return expected_.empty(); }
  const QStringList& unexpected() const { return unexpected_; }

 private:
  void poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property("driven").toBool()) return;
    dialog->setProperty("driven", true);
    if (!expected_.empty() && expected_.front().first == dialog->objectName()) {
      auto act = std::move(expected_.front().second);
      expected_.pop_front();
      act(dialog);
    } else {
      unexpected_ << dialog->objectName();
      dialog->reject();
    }
  }

  QTimer timer_;
  std::deque<std::pair<QString, std::function<void(QDialog*)>>> expected_;
  QStringList unexpected_;
};

}  // namespace albryn::testing
