#pragma once
// What a JPEG file holds below its pixels: the quantised DCT coefficients of every component,
// read with libjpeg-turbo without decoding.
#include <QString>
#include <vector>

namespace albryn::testing {

// One vector per component, its blocks in rows; empty when the file cannot be read.
std::vector<std::vector<short>> DctCoefficients(const QString& path);

}  // namespace albryn::testing
