#pragma once
// A call that may block for long (a scanner, a device listing) run on a thread of its own while
// the interface thread waits for it in an event loop, so that windows keep painting. The wait
// has a time limit and can be ended at once; the thread then ends with its call, whenever that
// returns, and its result is dropped.
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace albryn::imaging {

template <typename Result>
class OffThreadCall {
 public:
  explicit OffThreadCall(std::function<Result()> call) : state_(std::make_shared<State>()) {
    std::thread([state = state_, call = std::move(call)] {
      Result result = call();
      const std::lock_guard lock(state->mutex);
      state->result = std::move(result);
      // Queued to the waiting loop's thread; dropped if the loop is gone before it is handled.
      if (state->waiting) QMetaObject::invokeMethod(state->waiting, &QEventLoop::quit, Qt::QueuedConnection);
    }).detach();
  }
  OffThreadCall(const OffThreadCall&) = delete;
  OffThreadCall& operator=(const OffThreadCall&) = delete;

  // Waits until the result comes, the time limit passes or stop() is called, handling the
  // events that flags allow meanwhile. The result, or nothing when it did not come in time.
  std::optional<Result> wait(std::chrono::milliseconds limit,
                             QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    QEventLoop loop;
    {
      const std::lock_guard lock(state_->mutex);
      if (state_->result || stopped_) return state_->result;
      state_->waiting = &loop;
    }
    loop_ = &loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec(flags);
    loop_ = nullptr;
    const std::lock_guard lock(state_->mutex);
    state_->waiting = nullptr;
    return state_->result;
  }

  // Ends the wait at once (from the waiting thread, an event handled during wait()).
  void stop() {
    stopped_ = true;
    if (loop_) loop_->quit();
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<Result> result;
    QEventLoop* waiting = nullptr;
  };
  std::shared_ptr<State> state_;
  QEventLoop* loop_ = nullptr;
  bool stopped_ = false;
};

}  // namespace albryn::imaging
