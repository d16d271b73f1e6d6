#pragma once
// Reducing a picture in memory or on its way from the decoder.
#include <vips/vips8>

namespace albryn::imaging {

// The picture reduced to exactly width x height (neither larger than its own sides) with the
// lanczos3 kernel, as libvips' resize does, in less time and memory. libvips 8.14 reduces
// columns with vector code but rows with plain C, four times slower, so the rows are reduced as
// the columns of the picture turned by 90 degrees, a band of rows at a time. All of it runs on
// the calling thread, which reads the picture once, top to bottom (a sequential decode may feed
// it). The result is in memory and keeps the picture's interpretation and metadata.
vips::VImage ReducePicture(const vips::VImage& picture, int width, int height);

}  // namespace albryn::imaging
