/*
 * Blocks until a pool's future finishes, running a local event loop fed by a watcher when on the
 * main thread.
 */
#include "pool_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>

namespace albryn::webgen {

void WaitWithProgress(QFuture<void>& future, const std::function<void()>& report) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) {
    future.waitForFinished();
    return;
  }
  QFutureWatcher<void> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &loop, report);
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  // An already finished future skips the loop, and waitForFinished then returns at once.
  if (!future.isFinished()) loop.exec();
  future.waitForFinished();
}

}  // namespace albryn::webgen
