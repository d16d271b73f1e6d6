#include "cancel_signals.h"

#include <iterator>

namespace albryn::cli {

namespace {

constexpr int kCancelSignals[] = {SIGINT, SIGTERM};

// Lock-free atomics: the only state a signal handler may touch.
std::atomic<bool> g_raised{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void Raise(int signal) {
  int none = 0;
  g_signal.compare_exchange_strong(none, signal);
  g_raised = true;
}

}  // namespace

CancelSignals::CancelSignals() {
  g_raised = false;
  g_signal = 0;
  struct sigaction raise {};
  raise.sa_handler = Raise;
  raise.sa_flags = SA_RESTART;
  sigemptyset(&raise.sa_mask);
  for (size_t i = 0; i < std::size(kCancelSignals); ++i) {
    sigaction(kCancelSignals[i], nullptr, &former_[i]);
    if (former_[i].sa_handler != SIG_IGN) sigaction(kCancelSignals[i], &raise, nullptr);
  }
}

CancelSignals::~CancelSignals() {
  for (size_t i = 0; i < std::size(kCancelSignals); ++i) sigaction(kCancelSignals[i], &former_[i], nullptr);
}

const std::atomic<bool>& CancelSignals::raised() const { return g_raised; }

int CancelSignals::exitStatus() const { return 128 + g_signal.load(); }

}  // namespace albryn::cli
