#include "picture_file.h"

#include <cstring>

namespace albryn::imaging {

QString DescribeFailure(const ImageFailure& failure) {
  if (failure.systemError != 0) {
    return QString::number(failure.systemError) + QStringLiteral(" - ") +
           QString::fromLocal8Bit(std::strerror(failure.systemError));
  }
  return QString::number(static_cast<int>(failure.error)) + QStringLiteral(" - ") + FailureReason(failure);
}

}  // namespace albryn::imaging
