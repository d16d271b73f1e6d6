// Turns one picture in place, for the test that kills it while it writes.
#include <QString>

#include "image_operations.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const albryn::ImageLibrary library;
  const QString picture = QString::fromLocal8Bit(argv[1]);
  return albryn::RotateImageFile(picture, picture, 0).isEmpty() ? 0 : 1;
}
