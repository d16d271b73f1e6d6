#pragma once
// A JPEG opened for one operation: what it is, whether it is whole and how large it is are
// checked before any pixel is decoded.
#include <QString>
#include <optional>
#include <vips/vips8>

#include "decode_deadline.h"
#include "regular_file.h"

namespace albryn::imaging {

class JpegSource {
 public:
  // Throws ImageFailure: SourceUnreadable, NotJpeg, DecodeFailed (a broken or truncated file, or
  // one of too many scans) or TooLarge. The header is read by the first call that needs it (and a
  // header the library cannot read throws DecodeFailed there): a thumbnail reads its own and
  // needs none. Every decoding reads the file opened and checked here, and stops at the deadline.
  JpegSource(const QString& path, const DecodeDeadline& deadline);

  // The size as the user sees it, after the EXIF orientation.
  int width() const { return header().swapsSides ? header().image.height() : header().image.width(); }
  int height() const { return header().swapsSides ? header().image.width() : header().image.height(); }

  // The whole picture upright, as three-band 8-bit sRGB. It is decoded while the result is
  // encoded; `willTurn` asks for the random access that a rotation needs.
  vips::VImage upright(bool willTurn) const;
  // The file opened and checked.
  const RegularFile& file() const { return file_; }

  // The picture upright at exactly width x height, decoded at the smallest JPEG scale that
  // still covers that size.
  vips::VImage thumbnail(int width, int height) const;
  // The same picture in memory, made faster: decoded at the smallest JPEG scale that leaves at
  // least a factor of two to reduce, reduced by ReducePicture, then turned upright.
  vips::VImage reduced(int width, int height) const;

 private:
  struct Header {
    vips::VImage image;
    bool upright = true;      // no EXIF orientation other than "top-left"
    bool swapsSides = false;  // the orientation turns the picture by 90 degrees
  };
  const Header& header() const;

  RegularFile file_;
  DecodeDeadline deadline_;
  mutable std::optional<Header> header_;
};

}  // namespace albryn::imaging
