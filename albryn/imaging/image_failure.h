#pragma once
// How the operations' building blocks report a failure: they throw the error number, and the
// operation turns it into its result text.
#include <cerrno>

#include "image_operations.h"

namespace albryn::imaging {

struct ImageFailure {
  ImageError error;
  int systemError = 0;  // the system's error number behind it, 0 when there is none
};

// The system error defaults to errno at the point of failure, for callers that describe it.
[[noreturn]] inline void fail(ImageError error, int systemError = errno) {
  throw ImageFailure{error, systemError};
}

}  // namespace albryn::imaging
