#include "atomic_file.h"

#include "image_failure.h"
#include "safe_file_writer.h"

namespace albryn::imaging {

void ReplaceFileAtomically(const QString& destination, const void* bytes, std::size_t size) {
  SafeFileWriter writer(destination);
  if (!writer.open() || !writer.write(static_cast<const char*>(bytes), qint64(size)) || !writer.commit())
    fail(ImageError::WriteFailed, writer.systemError());
}

}  // namespace albryn::imaging
