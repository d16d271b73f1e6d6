#include "direct_send.h"

#include <QFile>
#include <QTcpSocket>
#include <cerrno>
#include <sys/sendfile.h>

namespace albryn::upload {

DirectSend::DirectSend(QTcpSocket& socket, QFile& source, std::function<void()> writable)
    : socket_(int(socket.socketDescriptor())),
      file_(source.handle()),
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

DirectSend::Turn DirectSend::send(qint64 limit) {
  qint64 sent = 0;
  while (sent < limit) {
    off_t at = off_t(offset_);
    const ssize_t n = ::sendfile(socket_, file_, &at, size_t(limit - sent));
    if (n > 0) {
      offset_ += n;
      sent += n;
      continue;
    }
    if (n == 0) return {State::Ended, sent};
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      notifier_->setEnabled(true);
      return {State::Blocked, sent};
    }
    // A file system or socket that sendfile does not serve says so before any byte moved.
    if ((errno == EINVAL || errno == ENOSYS) && offset_ == 0) return {State::Unsupported, 0};
    error_ = errno;
    return {State::Failed, sent};
  }
  notifier_->setEnabled(true);
  return {State::More, sent};
}

}  // namespace albryn::upload
