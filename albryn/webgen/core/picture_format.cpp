/*
 * Maps each album format to its libvips buffer loader and asks that loader whether it recognises
 * the leading bytes, without decoding anything.
 */
#include "picture_format.h"

#include <vips/vips.h>

namespace albryn::webgen {

bool ReadsAs(PictureFormat format, const char* head, std::size_t size) {
  // An empty buffer is never taken for a picture.
  if (size == 0) return false;
  const char* loader = "jpegload_buffer";
  switch (format) {
    case PictureFormat::Jpeg: loader = "jpegload_buffer"; break;
    case PictureFormat::Gif: loader = "gifload_buffer"; break;
    case PictureFormat::Png: loader = "pngload_buffer"; break;
    case PictureFormat::WebP: loader = "webpload_buffer"; break;
  }
  return vips_foreign_is_a_buffer(loader, head, size);  // a loader this libvips lacks answers no
}

}  // namespace albryn::webgen
