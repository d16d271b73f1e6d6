#pragma once
// Sends a file on a plain TCP socket with sendfile(2): the system moves the bytes from the
// file's cache to the connection without copying them through this process. On a fast link
// the copies, not the network, are what an upload waits for.
//
// The socket stays Qt's. While this sends, Qt's own write buffer is empty, so Qt watches the
// socket only for reading; this object watches it for writing, and stops watching as soon as
// it is destroyed (before the socket may be closed).
#include <QSocketNotifier>
#include <functional>

class QFile;
class QTcpSocket;

namespace albryn::upload {

class DirectSend {
 public:
  enum class State {
    More,         // the turn's share is sent; writable() follows when the socket takes more
    Blocked,      // the system's buffer is full; writable() follows when it has room
    Ended,        // the whole file is sent
    Unsupported,  // the file or socket cannot be sent this way; nothing was sent
    Failed        // the connection failed; error() holds the system's reason
  };
  struct Turn {
    State state;
    qint64 sent;  // bytes handed to the system in this turn
  };

  // writable runs from the event loop once the socket can take more after More or Blocked.
  DirectSend(QTcpSocket& socket, QFile& source, std::function<void()> writable);
  ~DirectSend();
  DirectSend(const DirectSend&) = delete;
  DirectSend& operator=(const DirectSend&) = delete;

  // Sends up to limit bytes, going on from where the last turn stopped.
  Turn send(qint64 limit);
  int error() const { return error_; }

 private:
  int socket_;
  int file_;
  qint64 offset_ = 0;
  int error_ = 0;
  QSocketNotifier* notifier_;  // owned by the socket, so that it never outlives it
};

}  // namespace albryn::upload
