#pragma once
// Stopping the image operations of one thread in the middle of a picture: while an
// OperationCancel lives, every operation that thread starts reads its picture through a source
// that refuses all reads once the flag is raised, so the decoding ends at its next read (within
// milliseconds) and the operation fails, leaving its destination as it was.
#include <atomic>

namespace albryn {

class OperationCancel {
 public:
  // flag must outlive the operations started while this object lives.
  explicit OperationCancel(const std::atomic<bool>& flag);
  ~OperationCancel();
  OperationCancel(const OperationCancel&) = delete;
  OperationCancel& operator=(const OperationCancel&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

}  // namespace albryn
