#pragma once
// A structural check of a JPEG file that needs no decoding.
#include <QString>
#include <cstddef>

namespace albryn::imaging {

struct JpegFrameSize {
  int width = 0;
  int height = 0;
  bool progressive = false;  // its data comes in several scans of rising detail
};

class RegularFile;

// A progressive JPEG from a camera or a program holds about ten scans. Each scan costs the
// decoder a pass over the whole frame, so a file that repeats one thousands of times holds a core
// for minutes while staying small.
inline constexpr int kMaxJpegScans = 100;

// Walks the file's markers from the start-of-image to the end-of-image marker, through the
// compressed data of every scan, and returns the frame's size as stored (before any EXIF
// orientation). Throws ImageFailure: SourceUnreadable (the file cannot be read), NotJpeg
// (no start-of-image marker), DecodeFailed (broken structure, more than kMaxJpegScans scans, or
// the file ends before the end-of-image marker: truncated) or TooLarge (the frame exceeds
// kMaxImagePixels). Whatever follows the end-of-image marker (camera trailers) is ignored.
//
// The decoder reports truncation too, but under libvips' worker threads that report can get
// lost and the missing rows are silently filled in, so it is checked here first.
JpegFrameSize CheckJpegFile(const RegularFile& file);
// The same check of a JPEG held in memory.
JpegFrameSize CheckJpegBytes(const unsigned char* data, std::size_t size);

}  // namespace albryn::imaging
