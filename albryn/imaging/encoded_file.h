#pragma once
// Writing a processed picture to a file, encoded in memory first.
#include <QString>
#include <vips/vips8>

namespace albryn::imaging {

// Encodes the picture in memory in format (".jpg", ".gif") with options (which this call owns,
// as libvips' option lists are), which decodes and processes its source, and only then replaces
// the destination (ReplaceFileAtomically), so that a damaged source never reaches it. Throws
// what libvips or ReplaceFileAtomically throws.
void EncodeAndReplace(const vips::VImage& picture, const QString& destination, const char* format,
                      vips::VOption* options);

}  // namespace albryn::imaging
