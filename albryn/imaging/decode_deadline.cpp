#include "decode_deadline.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "operation_cancel.h"
#include "regular_file.h"

namespace albryn::imaging {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::chrono::milliseconds::rep> g_limit{kDecodeTimeLimit.count()};

// The flag of the OperationCancel alive on this thread, if any.
thread_local const std::atomic<bool>* t_cancel = nullptr;

}  // namespace

struct DeadlineState {
  std::chrono::milliseconds limit{g_limit.load()};
  Clock::time_point end = Clock::now() + limit;
  std::atomic<bool> passed{false};
  const std::atomic<bool>* cancel = t_cancel;  // libvips may read from its own threads
};

namespace {

// What one source reads: its own descriptor, so that it may outlive the operation's file, and
// its own position.
struct Reader {
  int fd;
  gint64 position = 0;
  std::shared_ptr<DeadlineState> deadline;
};

gint64 Read(VipsSourceCustom*, void* buffer, gint64 length, Reader* reader) {
  if (Clock::now() > reader->deadline->end) {
    reader->deadline->passed = true;
    return -1;
  }
  if (reader->deadline->cancel && reader->deadline->cancel->load(std::memory_order_relaxed)) return -1;
  const ssize_t got = ::pread(reader->fd, buffer, static_cast<size_t>(length), reader->position);
  if (got > 0) reader->position += got;
  return got;
}

gint64 Seek(VipsSourceCustom*, gint64 offset, int whence, Reader* reader) {
  gint64 base = 0;
  if (whence == SEEK_CUR) base = reader->position;
  if (whence == SEEK_END) {
    struct stat info {};
    if (::fstat(reader->fd, &info) != 0) return -1;
    base = info.st_size;
  }
  if (base + offset < 0) return -1;
  return reader->position = base + offset;
}

void Forget(gpointer reader, GClosure*) {
  ::close(static_cast<Reader*>(reader)->fd);
  delete static_cast<Reader*>(reader);
}

}  // namespace

DecodeDeadline::DecodeDeadline() : state_(std::make_shared<DeadlineState>()) {}

vips::VSource DecodeDeadline::source(const RegularFile& file) const {
  const int fd = ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) fail(ImageError::SourceUnreadable, errno);
  VipsSourceCustom* custom = vips_source_custom_new();
  auto* reader = new Reader{fd, 0, state_};
  // The reader goes with the source: the read handler's closure frees it when the source does.
  g_signal_connect_data(custom, "read", G_CALLBACK(Read), reader, Forget, GConnectFlags(0));
  g_signal_connect(custom, "seek", G_CALLBACK(Seek), reader);
  return vips::VSource(VIPS_SOURCE(custom));
}

Clock::time_point DecodeDeadline::end() const { return state_->end; }

bool DecodeDeadline::passed() const { return state_->passed; }

void DecodeDeadline::markPassed() const { state_->passed = true; }

ImageFailure DecodeDeadline::failure() const {
  const double seconds = std::chrono::duration<double>(state_->limit).count();
  return {ImageError::TooLarge, 0,
          QStringLiteral("decoding it takes longer than %1 seconds").arg(seconds)};
}

}  // namespace albryn::imaging

namespace albryn {

OperationCancel::OperationCancel(const std::atomic<bool>& flag) : previous_(imaging::t_cancel) {
  imaging::t_cancel = &flag;
}

OperationCancel::~OperationCancel() { imaging::t_cancel = previous_; }

}  // namespace albryn

namespace albryn::imaging {

void SetDecodeTimeLimit(std::chrono::milliseconds limit) { g_limit = limit.count(); }

}  // namespace albryn::imaging
