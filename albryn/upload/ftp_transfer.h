#pragma once
// The state of one transfer of the FTP client control, shared by its control connection part
// (ftp_client.cpp) and its data connection part (ftp_data_transfer.cpp).
#include <QElapsedTimer>
#include <QFile>
#include <memory>
#include <utility>

#include "direct_send.h"
#include "ftp_client.h"
#include "safe_file_writer.h"

namespace albryn::upload {

struct FtpClient::Transfer {
  quint64 id = 0;
  TransferKind kind = TransferKind::List;
  QString command;  // the command that moves the data, such as "STOR name"
  QString name;     // the file name OnProgress reports, or the folder a listing is of
  QChar type;
  std::unique_ptr<QFile> source;
  std::unique_ptr<DirectSend> direct;  // put: sends a plain connection's bytes straight from the file
  bool buffered = false;               // put: sent through the socket's buffer instead
  std::unique_ptr<SafeFileWriter> target;
  QByteArray listing;
  qint64 size = 0;
  qint64 expected = -1;      // get: the size the file must have, -1 when unknown
  qint64 restartAt = 0;      // put: the bytes the server keeps (REST), not sent again
  qint64 moved = 0;          // bytes received, or bytes handed to the system for a put
  qint64 lastUnsent = -1;    // put: what the system still held at the last look
  int drainPauseMs = 1;      // put: the pause before the next look
  bool dataWanted = false;  // the data connection is being opened or is open
  bool dataOpen = false;
  bool dataEncrypted = false;  // the data connection's TLS handshake is done
  bool dataClosed = false;
  bool commandSent = false;
  bool started = false;     // the server's preliminary reply came
  bool sourceDone = false;  // put: the whole file went to the socket
  bool endSent = false;     // put: the end of the stream follows the bytes (see pumpDirect)
  bool replied = false;
  bool replyOk = false;
  bool failed = false;
  bool aborted = false;
  QElapsedTimer sinceProgress;
};

// Marks a handler of a data socket's or listener's signal. A handler of our own events may run
// the event loop and end the transfer meanwhile; the object whose signal is being handled is
// then still on the stack, so it is deleted only after the outermost such handler returned.
struct FtpClient::InDataSignal {
  explicit InDataSignal(FtpClient& client) : client(client) { ++client.dataSignalDepth_; }
  ~InDataSignal() {
    if (--client.dataSignalDepth_ > 0) return;
    for (QObject* object : std::exchange(client.retired_, {})) object->deleteLater();
  }
  InDataSignal(const InDataSignal&) = delete;
  InDataSignal& operator=(const InDataSignal&) = delete;
  FtpClient& client;
};

}  // namespace albryn::upload
