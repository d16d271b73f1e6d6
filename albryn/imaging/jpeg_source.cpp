#include "jpeg_source.h"

#include <algorithm>
#include <utility>

#include "image_failure.h"
#include "jpeg_structure.h"
#include "picture_reduce.h"

namespace albryn::imaging {
namespace {

using vips::VImage;

// Decoding stops at damage that libvips reports instead of inventing pixels (truncation, which
// it may fail to report, is found before: see jpeg_structure.h).
vips::VOption* LoadOptions(VipsAccess access) {
  return VImage::option()->set("access", access)->set("fail_on", VIPS_FAIL_ON_ERROR);
}

// Grey or CMYK JPEGs become sRGB, dropping a colour profile that no longer fits the pixels.
VImage AsRgb(VImage image) {
  if (image.bands() == 3 && image.interpretation() == VIPS_INTERPRETATION_sRGB) return image;
  image = image.colourspace(VIPS_INTERPRETATION_sRGB).copy();
  image.remove(VIPS_META_ICC_NAME);
  return image;
}

// The JPEG scale (1, 2, 4 or 8) that a reduction by `factor` decodes at: block-averaging by the
// decoder is cheap but blurs, so at least a factor of two is left to the lanczos3 reduction.
int ShrinkOnLoad(double factor) {
  if (factor >= 16) return 8;
  if (factor >= 8) return 4;
  if (factor >= 4) return 2;
  return 1;
}

}  // namespace

JpegSource::JpegSource(const QString& path, const DecodeDeadline& deadline)
    : file_(path), deadline_(deadline) {
  CheckJpegFile(file_);
}

const JpegSource::Header& JpegSource::header() const {
  if (header_) return *header_;
  VImage image;
  try {
    image = VImage::jpegload_source(deadline_.source(file_), LoadOptions(VIPS_ACCESS_SEQUENTIAL));
  } catch (const vips::VError& thrown) {
    failInLibrary(ImageError::DecodeFailed, thrown);
  }
  header_ = Header{image, vips_image_get_orientation(image.get_image()) == 1,
                   vips_image_get_orientation_swap(image.get_image()) != 0};
  return *header_;
}

VImage JpegSource::upright(bool willTurn) const {
  const VipsAccess access =
      willTurn || !header().upright ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
  return AsRgb(VImage::jpegload_source(deadline_.source(file_), LoadOptions(access)).autorot());
}

VImage JpegSource::thumbnail(int width, int height) const {
  return AsRgb(VImage::thumbnail_source(deadline_.source(file_), width,
                                 VImage::option()
                                     ->set("height", height)
                                     ->set("size", VIPS_SIZE_FORCE)
                                     ->set("fail_on", VIPS_FAIL_ON_ERROR)));
}

VImage JpegSource::reduced(int width, int height) const {
  const VImage& stored = header().image;
  if (header().swapsSides) std::swap(width, height);
  const int shrink = ShrinkOnLoad(std::min(double(stored.width()) / width, double(stored.height()) / height));
  VImage decoded;
  try {
    decoded = VImage::jpegload_source(deadline_.source(file_),
                                      LoadOptions(VIPS_ACCESS_SEQUENTIAL)->set("shrink", shrink));
  } catch (const vips::VError& thrown) {
    failInLibrary(ImageError::DecodeFailed, thrown);
  }
  const VImage reduced = ReducePicture(decoded, width, height);
  return AsRgb(header().upright ? reduced : reduced.autorot()).copy_memory();
}

}  // namespace albryn::imaging
