#pragma once
// An open regular file's bytes, mapped read-only for as long as the object lives.
#include <cstddef>

namespace albryn::imaging {

class RegularFile;

class MappedFile {
 public:
  // Throws ImageFailure{SourceUnreadable} when the file cannot be mapped. An empty file maps to
  // no bytes.
  explicit MappedFile(const RegularFile& file);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace albryn::imaging
