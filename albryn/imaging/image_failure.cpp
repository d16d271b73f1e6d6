#include "image_failure.h"

#include <cstring>
#include <vips/vips.h>

namespace albryn::imaging {

void failInLibrary(ImageError error, const std::exception& thrown) {
  vips_error_clear();
  failBecause(error, QString::fromUtf8(thrown.what()));
}

QString DescribeImageError(ImageError error) {
  switch (error) {
    case ImageError::NotInitialised: return QStringLiteral("The image library is not started");
    case ImageError::SourceUnreadable: return QStringLiteral("The file cannot be read");
    case ImageError::NotJpeg: return QStringLiteral("The file is not a JPEG picture");
    case ImageError::TooLarge: return QStringLiteral("The picture is too large");
    case ImageError::BadArgument: return QStringLiteral("Invalid argument");
    case ImageError::DecodeFailed: return QStringLiteral("The picture is damaged");
    case ImageError::WriteFailed: return QStringLiteral("The file cannot be written");
  }
  return {};
}

QString FailureReason(const ImageFailure& failure) {
  const QString detail = failure.systemError != 0 ? QString::fromLocal8Bit(std::strerror(failure.systemError))
                                                  : failure.detail.simplified();
  QString reason = DescribeImageError(failure.error);
  if (!detail.isEmpty()) reason += QStringLiteral(": ") + detail;
  if (reason.size() > kMaxFailureReasonLength) reason = reason.left(kMaxFailureReasonLength - 3) + QStringLiteral("...");
  return reason;
}

}  // namespace albryn::imaging
