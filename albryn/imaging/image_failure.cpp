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
  if (reason.size() <= kMaxFailureReasonLength) return reason;
  // A long reason, mostly from a long path that libvips quotes, loses its middle: its start says
  // what failed and its end, in libvips' words, why. Neither cut splits a surrogate pair.
  qsizetype head = (kMaxFailureReasonLength - 3) / 2;
  qsizetype tail = kMaxFailureReasonLength - 3 - head;
  if (reason.at(head - 1).isHighSurrogate()) --head;
  if (reason.at(reason.size() - tail).isLowSurrogate()) --tail;
  return reason.left(head) + QStringLiteral("...") + reason.right(tail);
}

}  // namespace albryn::imaging
