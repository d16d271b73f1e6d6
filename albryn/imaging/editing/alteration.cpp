#include "alteration.h"

#include "image_operations.h"

namespace albryn::imaging {

bool ChangesSize(Alteration alteration) {
  switch (alteration) {
    case Alteration::RotateRight:
    case Alteration::RotateLeft:
    case Alteration::Rotate180:
    case Alteration::Resize:
      return true;
    default:
      return false;
  }
}

QString ApplyAlteration(Alteration alteration, const QString& path, int percent, const QString& text) {
  switch (alteration) {
    case Alteration::RotateRight: return RotateImageFile(path, path, 0);
    case Alteration::RotateLeft: return RotateImageFile(path, path, 2);
    case Alteration::Rotate180: return RotateImageFile(path, path, 1);
    case Alteration::Resize: return ResizeImageFile(path, path, percent / 100.0, 0, 0);
    case Alteration::Gamma: return GammaCorrectImageFile(path, path);
    case Alteration::Sharpen: return SharpenImageFile(path, path, kSharpenAmount);
    case Alteration::Grayscale: return GrayscaleImageFile(path, path);
    case Alteration::PasteText: return DrawTextOnImageFile(path, path, text);
  }
  return {};
}

}  // namespace albryn::imaging
