#include "jpeg_structure.h"

#include <cstring>

#include "image_failure.h"
#include "mapped_file.h"

namespace albryn::imaging {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kProgressiveFrame = 0xC2;

// What is wrong with a damaged file, in words.
const QString kCutShort = QStringLiteral("the file ends inside the picture's data (it is cut short)");
const QString kBroken = QStringLiteral("the file's structure is broken or cut short");
const QString kNoFrame = QStringLiteral("the file holds no picture frame");
const QString kTooManyScans =
    QStringLiteral("its data is split into more than %1 scans, more than any camera or program writes")
        .arg(kMaxJpegScans);

// Markers that carry no length: TEM and the restart markers.
bool IsStandalone(unsigned char marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The start-of-frame markers C0 to CF, less DHT (C4), JPG (C8) and DAC (CC).
bool IsStartOfFrame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

class MarkerWalker {
 public:
  MarkerWalker(const unsigned char* data, qint64 size) : data_(data), end_(data + size) {}

  JpegFrameSize walk() {
    if (end_ - data_ < 3 || data_[0] != kMarker || data_[1] != kStartOfImage ||
        data_[2] != kMarker) {
      fail(ImageError::NotJpeg);
    }
    at_ = data_ + 2;
    JpegFrameSize frame;
    bool hasFrame = false;
    int scans = 0;
    for (;;) {
      const unsigned char marker = nextMarker();
      if (marker == kEndOfImage) break;
      if (IsStandalone(marker)) continue;
      const unsigned char* segment = at_;
      skipSegment();
      if (IsStartOfFrame(marker) && !hasFrame) {
        frame = readFrameSize(segment);
        frame.progressive = marker == kProgressiveFrame;
        hasFrame = true;
      }
      if (marker == kStartOfScan) {
        // Every scan costs the decoder a pass over the whole frame, however few bytes it takes.
        if (++scans > kMaxJpegScans) failBecause(ImageError::DecodeFailed, kTooManyScans);
        skipCompressedData();
      }
    }
    if (!hasFrame || frame.width < 1 || frame.height < 1) failBecause(ImageError::DecodeFailed, kNoFrame);
    return frame;
  }

 private:
  // Reads the marker at the current position (after any fill bytes).
  unsigned char nextMarker() {
    if (at_ >= end_ || *at_ != kMarker) failBecause(ImageError::DecodeFailed, kBroken);
    while (at_ < end_ && *at_ == kMarker) ++at_;
    if (at_ >= end_) failBecause(ImageError::DecodeFailed, kBroken);
    return *at_++;
  }

  void skipSegment() {
    if (end_ - at_ < 2) failBecause(ImageError::DecodeFailed, kBroken);
    const int length = at_[0] << 8 | at_[1];
    if (length < 2 || end_ - at_ < length) failBecause(ImageError::DecodeFailed, kBroken);
    at_ += length;
  }

  static JpegFrameSize readFrameSize(const unsigned char* segment) {
    const int length = segment[0] << 8 | segment[1];
    if (length < 8) failBecause(ImageError::DecodeFailed, kNoFrame);
    const JpegFrameSize frame{segment[5] << 8 | segment[6], segment[3] << 8 | segment[4], false};
    if (static_cast<long long>(frame.width) * frame.height > kMaxImagePixels) {
      fail(ImageError::TooLarge);
    }
    return frame;
  }

  // Compressed data runs up to the next marker; a 0xFF inside it is followed by a stuffed zero
  // or a restart marker.
  void skipCompressedData() {
    for (;;) {
      const void* found = std::memchr(at_, kMarker, static_cast<size_t>(end_ - at_));
      if (!found) failBecause(ImageError::DecodeFailed, kCutShort);
      at_ = static_cast<const unsigned char*>(found);
      if (end_ - at_ < 2) failBecause(ImageError::DecodeFailed, kCutShort);
      const unsigned char next = at_[1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        at_ += 2;
      } else if (next == kMarker) {
        ++at_;  // fill byte before a marker
      } else {
        return;
      }
    }
  }

  const unsigned char* data_;
  const unsigned char* end_;
  const unsigned char* at_ = nullptr;
};

}  // namespace

JpegFrameSize CheckJpegBytes(const unsigned char* data, std::size_t size) {
  if (size < 3) fail(ImageError::NotJpeg);
  return MarkerWalker(data, static_cast<qint64>(size)).walk();
}

JpegFrameSize CheckJpegFile(const RegularFile& file) {
  const MappedFile mapping(file);
  return CheckJpegBytes(mapping.data(), mapping.size());
}

}  // namespace albryn::imaging
