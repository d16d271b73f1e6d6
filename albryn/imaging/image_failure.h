#pragma once
// How the operations' building blocks report a failure: they throw the error number with what
// lies behind it, and the operation turns it into its result text and its reason in words.
#include <QString>
#include <exception>

#include "image_operations.h"

namespace albryn::imaging {

struct ImageFailure {
  ImageError error;
  int systemError = 0;  // the system's error number behind it, 0 when there is none
  QString detail = {};  // else what was found wrong, or libvips' own words; may be empty
};

// Fails, with the system's error number where a system call failed.
[[noreturn]] inline void fail(ImageError error, int systemError = 0) { throw ImageFailure{error, systemError, {}}; }
// Fails with what was found wrong.
[[noreturn]] inline void failBecause(ImageError error, const QString& detail) {
  throw ImageFailure{error, 0, detail};
}
// Fails with libvips' words from its exception, and clears libvips' error buffer.
[[noreturn]] void failInLibrary(ImageError error, const std::exception& thrown);

// A short description of the error number ("The picture is damaged").
QString DescribeImageError(ImageError error);

// The failure in words for the user: the description, then the system's reason or the detail,
// on one line of at most kMaxFailureReasonLength characters.
inline constexpr int kMaxFailureReasonLength = 240;
QString FailureReason(const ImageFailure& failure);

}  // namespace albryn::imaging
