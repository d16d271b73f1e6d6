#pragma once
// Image work on a pool of threads of its own, which a cancel flag stops at once.
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <functional>
#include <vector>

#include "operation_cancel.h"
#include "pool_wait.h"

namespace albryn::webgen {

// Whether the cancel flag (may be null) is raised.
inline bool Raised(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// Runs work on every item and waits, reporting meanwhile (WaitWithProgress) and once more at the
// end. Once cancel (may be null) is raised, no further item is started and the image operations
// of the items under way stop at their next read of their picture.
//
// A pool of its own: Qt paints with the global pool's threads, and a window waiting for them
// while pictures fill that pool would not be drawn until all are done. One thread more than
// there are cores: a thread waits now and then (for the disk, or between the steps of its
// picture's decoding), and the extra one keeps every core busy meanwhile, for a few megabytes.
template <typename Item, typename Work>
void RunPicturePool(std::vector<Item>& items, const Work& work, const std::function<void()>& report,
                    const std::atomic<bool>* cancel) {
  static const std::atomic<bool> kNever = false;
  QThreadPool pool;
  pool.setMaxThreadCount(QThread::idealThreadCount() + 1);
  QFuture<void> future = QtConcurrent::map(&pool, items, [&](Item& item) {
    if (Raised(cancel)) return;
    const OperationCancel cancelReads(cancel ? *cancel : kNever);
    work(item);
  });
  WaitWithProgress(future, report);
  report();
}

}  // namespace albryn::webgen
