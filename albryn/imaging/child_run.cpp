#include "child_run.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace albryn::imaging {
namespace {

using Clock = std::chrono::steady_clock;

// The child's first byte says whether the work succeeded; its product or reason follows.
constexpr char kSucceeded = 'Y';
constexpr char kFailedWork = 'N';

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

// The child never returns into the parent's code, not even by an exception: that code would
// then run a second time in a copy of a process whose other threads are gone.
[[noreturn]] void RunChild(const ChildWork& work, int fd) noexcept {
  try {
    std::string product;
    const bool ok = work(product);
    const char status = ok ? kSucceeded : kFailedWork;
    const bool sent = WriteAll(fd, &status, 1) && WriteAll(fd, product.data(), product.size());
    ::_exit(sent ? 0 : 1);
  } catch (...) {
    ::_exit(1);
  }
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

ChildResult Stop(pid_t child, ChildResult::Kind kind) {
  ::kill(child, SIGKILL);
  WaitFor(child);
  return {kind, {}};
}

}  // namespace

ChildResult RunInChild(const ChildWork& work, Clock::time_point deadline, std::size_t maxBytes) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return {ChildResult::Kind::Failed, std::strerror(errno)};
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(pipe[0]);
    ::close(pipe[1]);
    return {ChildResult::Kind::Failed, std::strerror(error)};
  }
  if (child == 0) {
    ::close(pipe[0]);
    RunChild(work, pipe[1]);
  }
  ::close(pipe[1]);
  std::string received;
  char buffer[1 << 16];
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{pipe[0], POLLIN, 0};
    const int polled = left > 0 ? ::poll(&ready, 1, int(std::min<long long>(left, 1000))) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0 && Clock::now() >= deadline) {
      ::close(pipe[0]);
      return Stop(child, ChildResult::Kind::TimedOut);
    }
    if (polled <= 0) continue;
    const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buffer, std::size_t(n));
    if (received.size() > maxBytes + 1) {
      ::close(pipe[0]);
      return Stop(child, ChildResult::Kind::Failed);
    }
  }
  ::close(pipe[0]);
  const int status = WaitFor(child);
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!exited || received.empty()) return {ChildResult::Kind::Failed, {}};
  const bool succeeded = received[0] == kSucceeded;
  received.erase(0, 1);
  return {succeeded ? ChildResult::Kind::Done : ChildResult::Kind::Failed, std::move(received)};
}

}  // namespace albryn::imaging
