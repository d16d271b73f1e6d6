#include "picture_reduce.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace albryn::imaging {

namespace {

using vips::VImage;

// Rows are turned and reduced this many at a time: few enough to keep the memory of a large
// picture small, enough that each step's start-up costs little.
constexpr int kBandRows = 256;

// Pixels laid out in rows of `stride` bytes.
struct Pixels {
  unsigned char* start;
  size_t stride;
};

// Copies width x height pixels of `Bytes` bytes turned about the diagonal: pixel (x, y) of
// `from` becomes pixel (y, x) of `to`. It goes in squares small enough for both sides to stay
// in the cache, each written a row of `to` at a time.
template <size_t Bytes>
void Transpose(Pixels from, int width, int height, Pixels to) {
  constexpr int kSquare = 64;
  for (int top = 0; top < height; top += kSquare) {
    const int bottom = std::min(top + kSquare, height);
    for (int left = 0; left < width; left += kSquare) {
      for (int x = left; x < std::min(left + kSquare, width); ++x) {
        const unsigned char* in = from.start + top * from.stride + x * Bytes;
        unsigned char* out = to.start + x * to.stride + top * Bytes;
        for (int y = top; y < bottom; ++y, in += from.stride, out += Bytes) std::memcpy(out, in, Bytes);
      }
    }
  }
}

using TransposeFunction = void (*)(Pixels, int, int, Pixels);

// The transpose for pictures of that many bytes a pixel: 8-bit grey, colour and CMYK.
TransposeFunction TransposeFor(size_t bytes) {
  switch (bytes) {
    case 1: return Transpose<1>;
    case 3: return Transpose<3>;
    case 4: return Transpose<4>;
    default: return nullptr;
  }
}

// The picture with its columns reduced to `height` pixels (not yet computed).
VImage ReduceColumns(const VImage& picture, int height) {
  if (picture.height() == height) return picture;
  return picture.reducev(double(picture.height()) / height,
                         VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
}

// A picture of width x height in memory, to be filled, with the band format, interpretation,
// resolution and metadata (orientation, colour profile, ...) of `like`. Its memory is not
// cleared: every pixel is written.
VImage NewPictureLike(const VImage& like, int width, int height) {
  const size_t size = size_t(VIPS_IMAGE_SIZEOF_PEL(like.get_image())) * width * height;
  void* data = std::malloc(size);
  if (!data) throw std::bad_alloc();
  VImage picture = VImage::new_from_memory_steal(data, size, width, height, like.bands(), like.format());
  vips_image_init_fields(picture.get_image(), width, height, like.bands(), like.format(), VIPS_CODING_NONE,
                         like.interpretation(), like.xres(), like.yres());
  char** fields = vips_image_get_fields(like.get_image());
  for (char** field = fields; *field; ++field) {
    if (vips_image_get_typeof(picture.get_image(), *field) != 0) continue;  // a field of every image
    GValue value = G_VALUE_INIT;
    if (vips_image_get(like.get_image(), *field, &value) != 0) continue;
    vips_image_set(picture.get_image(), *field, &value);
    g_value_unset(&value);
  }
  g_strfreev(fields);
  return picture;
}

}  // namespace

VImage ReducePicture(const VImage& picture, int width, int height) {
  const size_t bytes = VIPS_IMAGE_SIZEOF_PEL(picture.get_image());
  const TransposeFunction transpose = picture.coding() == VIPS_CODING_NONE ? TransposeFor(bytes) : nullptr;
  if (!transpose)  // a picture of another kind goes the usual way
    return picture
        .resize(double(width) / picture.width(), VImage::option()
                                                     ->set("vscale", double(height) / picture.height())
                                                     ->set("kernel", VIPS_KERNEL_LANCZOS3))
        .copy_memory();
  const VImage tall = ReduceColumns(picture, height);
  if (tall.width() == width) return tall.copy_memory();

  VImage reduced = NewPictureLike(tall, width, height);
  const vips::VRegion rows = tall.region();
  const auto turned = std::make_unique_for_overwrite<unsigned char[]>(bytes * tall.width() * kBandRows);
  for (int top = 0; top < height; top += kBandRows) {
    const int count = std::min(kBandRows, height - top);
    rows.prepare(0, top, tall.width(), count);
    transpose({rows.addr(), rows.stride()}, tall.width(), count, {turned.get(), bytes * count});
    // The turned band (count wide), its columns reduced, turned back into its rows of the result.
    const VImage band = ReduceColumns(VImage::new_from_memory(turned.get(), bytes * count * tall.width(),
                                                              count, tall.width(), tall.bands(), tall.format()),
                                      width);
    const vips::VRegion done = band.region();
    done.prepare(0, 0, count, width);
    transpose({done.addr(), done.stride()}, count, width,
              {VIPS_IMAGE_ADDR(reduced.get_image(), 0, top), VIPS_IMAGE_SIZEOF_LINE(reduced.get_image())});
  }
  return reduced;
}

}  // namespace albryn::imaging
