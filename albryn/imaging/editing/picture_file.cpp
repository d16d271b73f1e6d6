#include "picture_file.h"

#include <cstring>

namespace albryn::imaging {
namespace {

QString OperationDescription(ImageError error) {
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

}  // namespace

QString DescribeFailure(const ImageFailure& failure) {
  if (failure.systemError != 0) {
    return QString::number(failure.systemError) + QStringLiteral(" - ") +
           QString::fromLocal8Bit(std::strerror(failure.systemError));
  }
  return QString::number(static_cast<int>(failure.error)) + QStringLiteral(" - ") +
         OperationDescription(failure.error);
}

}  // namespace albryn::imaging
