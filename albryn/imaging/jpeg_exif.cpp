#include "jpeg_exif.h"

#include <cstring>
#include <utility>

namespace albryn::imaging {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kApp1 = 0xE1;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr char kExifHeader[] = "Exif\0\0";  // six bytes before the TIFF structure
constexpr std::size_t kExifHeaderSize = 6;

constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kExifDirectoryTag = 0x8769;
constexpr unsigned kPixelWidthTag = 0xA002;
constexpr unsigned kPixelHeightTag = 0xA003;
constexpr unsigned kShort = 3;
constexpr unsigned kLong = 4;
constexpr std::size_t kEntrySize = 12;

// The TIFF structure inside the EXIF block: byte order, bounded reads and writes.
class Tiff {
 public:
  Tiff(unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  // Reads the header; false when it is not a TIFF header.
  bool open() {
    if (size_ < 8) return false;
    if (std::memcmp(data_, "II", 2) == 0) {
      little_ = true;
    } else if (std::memcmp(data_, "MM", 2) != 0) {
      return false;
    }
    return get16(2) == 42 && get32(4, firstDirectory_);
  }
  std::size_t firstDirectory() const { return firstDirectory_; }

  bool get16(std::size_t at, unsigned& value) const {
    if (at > size_ || size_ - at < 2) return false;
    value = little_ ? data_[at] | data_[at + 1] << 8 : data_[at] << 8 | data_[at + 1];
    return true;
  }
  unsigned get16(std::size_t at) const {
    unsigned value = 0;
    return get16(at, value) ? value : 0;
  }
  bool get32(std::size_t at, std::size_t& value) const {
    unsigned high = 0, low = 0;
    if (!get16(at, little_ ? low : high) || !get16(at + 2, little_ ? high : low)) return false;
    value = std::size_t(high) << 16 | low;
    return true;
  }
  void put16(std::size_t at, unsigned value) {
    data_[at + (little_ ? 0 : 1)] = static_cast<unsigned char>(value);
    data_[at + (little_ ? 1 : 0)] = static_cast<unsigned char>(value >> 8);
  }
  void put32(std::size_t at, std::size_t value) {
    put16(at + (little_ ? 0 : 2), unsigned(value & 0xFFFF));
    put16(at + (little_ ? 2 : 0), unsigned(value >> 16));
  }

  // The directory at `at`: its entry count, with every entry and the next-directory link inside
  // the block. False when it does not fit.
  bool directory(std::size_t at, unsigned& count) const {
    return get16(at, count) && size_ - at >= 2 + count * kEntrySize + 4;
  }
  // The position of the entry with the tag in the directory, or 0 when there is none.
  std::size_t findEntry(std::size_t directory, unsigned count, unsigned tag) const {
    for (unsigned i = 0; i < count; ++i) {
      const std::size_t entry = directory + 2 + i * kEntrySize;
      if (get16(entry) == tag) return entry;
    }
    return 0;
  }
  // An entry's single SHORT or LONG value, stored in the entry itself.
  bool readNumber(std::size_t entry, std::size_t& value) const {
    std::size_t count = 0;
    if (!get32(entry + 4, count) || count != 1) return false;
    switch (get16(entry + 2)) {
      case kShort: value = get16(entry + 8); return true;
      case kLong: return get32(entry + 8, value);
      default: return false;
    }
  }
  bool writeNumber(std::size_t entry, std::size_t value) {
    std::size_t old = 0;
    if (!readNumber(entry, old)) return false;
    if (get16(entry + 2) == kShort) {
      if (value > 0xFFFF) return false;
      put16(entry + 8, unsigned(value));
    } else {
      put32(entry + 8, value);
    }
    return true;
  }

 private:
  unsigned char* data_;
  std::size_t size_;
  bool little_ = false;
  std::size_t firstDirectory_ = 0;
};

// The TIFF structure of the first EXIF block before the picture data, or {nullptr, 0}.
struct Block {
  unsigned char* data = nullptr;
  std::size_t size = 0;
};

Block FindExif(unsigned char* jpeg, std::size_t size) {
  std::size_t at = 2;  // after the start-of-image marker
  while (at + 4 <= size && jpeg[at] == kMarker) {
    const unsigned char marker = jpeg[at + 1];
    if (marker == kStartOfScan || marker == kMarker) break;
    const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || size - at - 2 < length) break;
    unsigned char* body = jpeg + at + 4;
    const std::size_t bodySize = length - 2;
    if (marker == kApp1 && bodySize >= kExifHeaderSize && std::memcmp(body, kExifHeader, kExifHeaderSize) == 0)
      return {body + kExifHeaderSize, bodySize - kExifHeaderSize};
    at += 2 + length;
  }
  return {};
}

}  // namespace

std::optional<int> ReadExifOrientation(const unsigned char* jpeg, std::size_t size) {
  // Only read: the block is found through the same code that changes it.
  const Block block = FindExif(const_cast<unsigned char*>(jpeg), size);
  if (!block.data) return 1;
  Tiff tiff(block.data, block.size);
  unsigned count = 0;
  if (!tiff.open() || !tiff.directory(tiff.firstDirectory(), count)) return std::nullopt;
  const std::size_t entry = tiff.findEntry(tiff.firstDirectory(), count, kOrientationTag);
  std::size_t orientation = 1;
  if (entry && !tiff.readNumber(entry, orientation)) return std::nullopt;
  return orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
}

bool ResetExifAfterTurn(unsigned char* jpeg, std::size_t size, int width, int height) {
  const Block block = FindExif(jpeg, size);
  if (!block.data) return true;
  Tiff tiff(block.data, block.size);
  if (!tiff.open()) return false;
  const std::size_t first = tiff.firstDirectory();
  unsigned count = 0;
  if (!tiff.directory(first, count)) return false;
  if (const std::size_t entry = tiff.findEntry(first, count, kOrientationTag); entry && !tiff.writeNumber(entry, 1))
    return false;
  tiff.put32(first + 2 + count * kEntrySize, 0);  // no second directory: no thumbnail
  const std::size_t link = tiff.findEntry(first, count, kExifDirectoryTag);
  if (!link) return true;
  std::size_t exif = 0;
  unsigned exifCount = 0;
  if (!tiff.readNumber(link, exif) || !tiff.directory(exif, exifCount)) return false;
  for (const auto& [tag, value] : {std::pair{kPixelWidthTag, width}, std::pair{kPixelHeightTag, height}}) {
    const std::size_t entry = tiff.findEntry(exif, exifCount, tag);
    if (entry && !tiff.writeNumber(entry, std::size_t(value))) return false;
  }
  return true;
}

}  // namespace albryn::imaging
