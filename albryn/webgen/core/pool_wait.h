#pragma once
// Waiting for work on a thread pool while the window stays alive.
#include <QFuture>
#include <functional>

namespace albryn::webgen {

// Waits until future is finished. On the application's main thread it runs an event loop
// meanwhile, so that windows are painted (and a Cancel button is heard), calling report each time
// the work moved on; elsewhere it only waits.
void WaitWithProgress(QFuture<void>& future, const std::function<void()>& report);

}  // namespace albryn::webgen
