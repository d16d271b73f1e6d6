#pragma once
// Replacing a file so that it is either wholly the old one or wholly the new one.
#include <QString>
#include <cstddef>

namespace albryn::imaging {

// Writes the bytes through the program's safe file writer (SafeFileWriter): a temporary file
// beside the destination, every write and the flush checked, then one rename over the
// destination (through a symbolic link to the file it names). A replaced file keeps its
// permissions. Throws ImageFailure{WriteFailed}, with the system's error number, when any step
// fails or the destination is read-only or not a regular file; the destination is then untouched
// and no temporary file stays. A destination that already holds exactly these bytes, and could be
// replaced, is left as it is (not even its time stamp changes).
void ReplaceFileAtomically(const QString& destination, const void* bytes, std::size_t size);

}  // namespace albryn::imaging
