// GoogleTest main with a QCoreApplication, so that code waiting in an event loop runs as in the
// program, and the image library started as the program starts it (a generation asks it what
// the pictures are).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "image_operations.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const albryn::ImageLibrary library;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
