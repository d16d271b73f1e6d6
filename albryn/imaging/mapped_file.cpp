#include "mapped_file.h"

#include <cerrno>
#include <sys/mman.h>

#include "image_failure.h"
#include "regular_file.h"

namespace albryn::imaging {

MappedFile::MappedFile(const RegularFile& file) : size_(file.size()) {
  if (size_ == 0) return;
  void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
  if (mapped == MAP_FAILED) fail(ImageError::SourceUnreadable, errno);
  data_ = static_cast<const unsigned char*>(mapped);
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace albryn::imaging
