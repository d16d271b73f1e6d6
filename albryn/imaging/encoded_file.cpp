/*
 * Encodes the picture into a buffer that libvips allocates, then passes those bytes to
 * ReplaceFileAtomically.
 */
#include "encoded_file.h"

#include <memory>

#include "atomic_file.h"

namespace albryn::imaging {

void EncodeAndReplace(const vips::VImage& picture, const QString& destination, const char* format,
                      vips::VOption* options) {
  void* bytes = nullptr;
  size_t size = 0;
  picture.write_to_buffer(format, &bytes, &size, options);
  // Frees the buffer with g_free on return and on a throw alike.
  const std::unique_ptr<void, decltype(&g_free)> owned(bytes, &g_free);
  ReplaceFileAtomically(destination, bytes, size);
}

}  // namespace albryn::imaging
