#pragma once
// The few EXIF fields that a lossless turn of a JPEG must read or correct, found in the file's
// first "Exif" APP1 segment. Every offset in the block is checked against its bounds: the block
// is read and changed in place, never grown.
#include <cstddef>
#include <optional>

namespace albryn::imaging {

// The picture's EXIF orientation, 1 to 8 (1 when the file has no EXIF block, no orientation or
// a value out of range); nothing when the block is there but broken.
std::optional<int> ReadExifOrientation(const unsigned char* jpeg, std::size_t size);

// After the picture's pixels were turned upright: sets the orientation to 1 (top-left), the
// EXIF pixel width and height to the new ones, and unlinks the embedded thumbnail (the second
// image directory), which still shows the picture the old way. False, with the bytes perhaps
// partly changed, when the block is broken. A file without an EXIF block is left as it is.
bool ResetExifAfterTurn(unsigned char* jpeg, std::size_t size, int width, int height);

}  // namespace albryn::imaging
