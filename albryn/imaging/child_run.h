#pragma once
// Running a piece of picture work in a child process: the work's time is bounded by killing the
// child at the deadline, and a crash inside a decoder ends the child, not the program.
#include <chrono>
#include <functional>
#include <string>

namespace albryn::imaging {

struct ChildResult {
  enum class Kind { Done, Failed, TimedOut };
  Kind kind = Kind::Failed;
  std::string bytes;  // Done: what the work produced; Failed: why, in words (may be empty)
};

// What the work gives back: true with its product, or false with the reason in `out`.
using ChildWork = std::function<bool(std::string& out)>;

// Forks, runs the work in the child and collects its product through a pipe. The child is
// killed when the deadline passes first (TimedOut) and when its product would exceed maxBytes
// (Failed). The work must only compute: the child shares no locks with the program's threads
// other than the allocator's, and ends without running exit handlers.
ChildResult RunInChild(const ChildWork& work, std::chrono::steady_clock::time_point deadline, std::size_t maxBytes);

}  // namespace albryn::imaging
