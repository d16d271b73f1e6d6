#pragma once
// A bound on the time one operation spends reading and decoding its picture, so that a file
// built to be slow to decode cannot hold a core for minutes. The decoder reads the file through
// a source that refuses every read after the deadline, which ends the decoding there.
#include <chrono>
#include <memory>
#include <vips/vips8>

#include "image_failure.h"

namespace albryn::imaging {

class RegularFile;
struct DeadlineState;

// How long an operation may keep reading its picture: ample for the largest picture accepted.
inline constexpr std::chrono::milliseconds kDecodeTimeLimit{60'000};

class DecodeDeadline {
 public:
  // The deadline lies the current limit from now.
  DecodeDeadline();

  // A libvips source that reads the open file from its start, with a descriptor of its own.
  vips::VSource source(const RegularFile& file) const;
  // When the deadline passes.
  std::chrono::steady_clock::time_point end() const;
  // True once a read came after the deadline, or work that ran elsewhere was stopped at it.
  bool passed() const;
  void markPassed() const;
  // What an operation whose deadline passed failed of: TooLarge, with the limit in words.
  ImageFailure failure() const;

 private:
  std::shared_ptr<DeadlineState> state_;
};

// Sets the limit for the operations started afterwards (kDecodeTimeLimit unless set).
void SetDecodeTimeLimit(std::chrono::milliseconds limit);

}  // namespace albryn::imaging
