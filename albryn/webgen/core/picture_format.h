#pragma once
// Whether the image library takes a file for a picture of a given format, judged from its first
// bytes alone: nothing is decoded. Kept apart from Qt, whose keyword macros break glib's headers.
#include <cstddef>

namespace albryn::webgen {

// The picture formats the album takes.
enum class PictureFormat { Jpeg, Gif, Png, WebP };

// Whether libvips' loader of that format would read a file beginning with these bytes (its own
// test of a file's first bytes). The image library must be started.
bool ReadsAs(PictureFormat format, const char* head, std::size_t size);

}  // namespace albryn::webgen
