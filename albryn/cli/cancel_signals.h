#pragma once
// Ctrl-C (SIGINT) and SIGTERM during a build: instead of ending the program at once, they raise
// a flag that the generation watches, so that it stops cleanly (thumbnails made so far kept, no
// page changed) and the program exits with the conventional status 128 + the signal's number.
#include <atomic>
#include <csignal>

namespace albryn::cli {

class CancelSignals {
 public:
  // Catches the two signals for its lifetime; a signal the program ignores stays ignored.
  CancelSignals();
  ~CancelSignals();
  CancelSignals(const CancelSignals&) = delete;
  CancelSignals& operator=(const CancelSignals&) = delete;

  // Raised once either signal came.
  const std::atomic<bool>& raised() const;
  // 128 + the number of the first signal that came (130 for SIGINT, 143 for SIGTERM).
  int exitStatus() const;

 private:
  struct sigaction former_[2] {};
};

}  // namespace albryn::cli
