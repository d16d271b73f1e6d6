#include "direct_send.h"

#include <QFile>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace albryn::upload {

DirectSend::DirectSend(QTcpSocket& socket, QFile& source, std::function<void()> writable)
    : socket_(int(socket.socketDescriptor())),
      file_(source.handle()),
      offset_(source.pos()),
      piece_(new char[kPieceBytes]),
      notifier_(new QSocketNotifier(socket.socketDescriptor(), QSocketNotifier::Write, &socket)) {
  notifier_->setEnabled(false);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this, writable] {
    notifier_->setEnabled(false);
    writable();
  });
}

// The notifier may be the sender of the signal being handled: it is switched off at once and
// deleted once the event loop is back.
DirectSend::~DirectSend() {
  notifier_->setEnabled(false);
  notifier_->deleteLater();
}

// A piece the socket takes only in part is read again from the first byte it did not take:
// that happens only when the system's buffer is full, and the file's cache makes the read cheap.
DirectSend::Turn DirectSend::send(qint64 limit) {
  qint64 sent = 0;
  while (sent < limit) {
    const size_t wanted = size_t(std::min(kPieceBytes, limit - sent));
    const ssize_t got = ::pread(file_, piece_.get(), wanted, off_t(offset_));
    if (got == 0) return {State::Ended, sent};
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && offset_ == 0) return {State::Unsupported, 0};
      error_ = errno;
      readFailed_ = true;
      return {State::Failed, sent};
    }
    // MSG_NOSIGNAL: a connection the server has closed fails with EPIPE instead of ending the
    // program with SIGPIPE.
    const ssize_t n = ::send(socket_, piece_.get(), size_t(got), MSG_NOSIGNAL);
    if (n > 0) {
      offset_ += n;
      sent += n;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      notifier_->setEnabled(true);
      return {State::Blocked, sent};
    }
    error_ = errno;
    return {State::Failed, sent};
  }
  notifier_->setEnabled(true);
  return {State::More, sent};
}

}  // namespace albryn::upload
