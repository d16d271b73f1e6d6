#pragma once
// Sends a file on a plain TCP socket in pieces of 64 KB, each read from the file and written
// straight to the socket, bypassing Qt's write buffer: one copy into and one out of this process,
// and no trip through the event loop between pieces while the system takes them.
//
// Why not sendfile(2): measured on loopback, its whole-file bursts reached the server out of
// order (about 40 resent segments per 100 files, against about 2 this way), and now and then the
// end of a file waited 200 ms for a resend. Pieces of 64 KB were faster too.
//
// The socket stays Qt's. While this sends, Qt's own write buffer is empty, so Qt watches the
// socket only for reading; this object watches it for writing, and stops watching as soon as
// it is destroyed (before the socket may be closed).
#include <QSocketNotifier>
#include <functional>
#include <memory>

class QFile;
class QTcpSocket;

namespace albryn::upload {

class DirectSend {
 public:
  enum class State {
    More,         // the turn's share is sent; writable() follows when the socket takes more
    Blocked,      // the system's buffer is full; writable() follows when it has room
    Ended,        // the whole file is sent
    Unsupported,  // the file cannot be read at an offset (not a regular file); nothing was sent
    Failed        // reading the file or writing the connection failed; see error()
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
  bool readFailed() const { return readFailed_; }  // error() is the file's, not the connection's

 private:
  static constexpr qint64 kPieceBytes = 64 * 1024;

  int socket_;
  int file_;
  qint64 offset_ = 0;  // where the next piece is read: from the file's position on
  int error_ = 0;
  bool readFailed_ = false;
  std::unique_ptr<char[]> piece_;
  QSocketNotifier* notifier_;  // owned by the socket, so that it never outlives it
};

}  // namespace albryn::upload
