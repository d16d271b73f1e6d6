#include <QtGlobal>
#include <atomic>
#include <vips/vips8>

#include "image_operations.h"
#include "library_started.h"

namespace albryn {
namespace {

std::atomic<bool> g_started{false};

// libvips loads every optional module it finds under its install prefix when it starts:
// ImageMagick, poppler, OpenSlide, libheif and JPEG XL, with some 30 more libraries. The program
// reads JPEG pictures (and, for a thumbnail, the formats built into libvips), so the modules
// only cost time (about 25 ms at every start, measured, and a longer list of loaders to try on
// every file) and bring parsers for many more formats into the process. VIPSHOME overrides the
// prefix; it names a folder without modules while libvips starts. A VIPSHOME the user set is
// kept.
constexpr char kPrefixWithoutModules[] = "/nonexistent";

int StartWithoutModules() {
  const bool ownPrefix = qEnvironmentVariableIsEmpty("VIPSHOME");
  if (ownPrefix) qputenv("VIPSHOME", kPrefixWithoutModules);
  const int result = VIPS_INIT("albryn");
  if (ownPrefix) qunsetenv("VIPSHOME");  // programs started later find their own modules
  return result;
}

}  // namespace

ImageLibrary::ImageLibrary() {
  if (StartWithoutModules() != 0) return;
  // No operation cache: pictures are replaced in place, and a cached load would hand back the
  // pixels of the file as it was before.
  vips_cache_set_max(0);
  started_ = true;
  g_started = true;
}

ImageLibrary::~ImageLibrary() {
  if (!started_) return;
  g_started = false;
  vips_shutdown();
}

namespace imaging {

bool LibraryStarted() { return g_started; }

}  // namespace imaging
}  // namespace albryn
