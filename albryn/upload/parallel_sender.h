#pragma once
// Sends an upload's files over several connections at once. The session hands each file to
// send() (it is queued), takes a turn itself with takeJob() on its own connection, and calls
// finish() before the pages go: it returns once every connection is done. Each further
// connection runs on a thread of its own with its own control and a helper session in lane mode
// (UploadSession::sendShare), so that it keeps the temporary-name, size, rename, retry and resume
// rules of a single connection. A connection the server refuses (a login limit) takes no file;
// the others, the session's own among them, send the rest.
#include <QObject>
#include <QStringList>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ftp_security.h"
#include "ftp_settings.h"
#include "publish_record.h"

namespace albryn::upload {

class RemoteControl;
class UploadSession;
struct UploadInput;

// One file to send: its bytes at local, stored as remote.
struct SendJob {
  QString local, remote;
  PublishedFile file;  // what the record learns once it arrived
};

// The files waiting for a connection; connections on other threads take from it.
class SendQueue {
 public:
  void push(SendJob job);
  // No more files come: take() returns nothing once the queue is empty.
  void close();
  // Drops what is waiting; take() returns nothing from now on.
  void cancel();
  // The next file, waiting for one while the queue is open.
  std::optional<SendJob> take();
  // The next file without waiting.
  std::optional<SendJob> tryTake();
  int size();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<SendJob> jobs_;
  bool closed_ = false;
};

// What one further connection did, read once its thread ended.
struct ShareResult {
  QString refused;  // why the connection could not be used; empty when it was
  std::vector<SendJob> arrived;
  int attempts = 0, failures = 0;
  QStringList lostFiles;
  QStringList refusedStores;  // as UploadSession::refusedStores
  bool fatal = false;  // the server ended the session with a fatal reply
};

// What a further connection needs from the session's own.
struct LaneSetup {
  const UploadInput* input = nullptr;
  QStringList folderSegments;  // the remote folder from the login folder
  bool encrypted = false;      // the session's connection is: the further ones must be too
  FtpSettings settings;
  FtpCertificateCheck certificateCheck;  // run on the session's thread
  int retryPauseMs = 500;
};

class ParallelSender : public QObject {
  Q_OBJECT

 public:
  // Starts connections - 1 further connections.
  ParallelSender(LaneSetup setup, int connections);
  // Stops and waits for every further connection.
  ~ParallelSender() override;

  void send(SendJob job);
  std::optional<SendJob> takeJob() { return queue_.tryTake(); }
  // Files handed over that no connection took yet.
  int waiting() { return queue_.size(); }
  int furtherConnections() const { return int(lanes_.size()); }
  // Bytes of the file the session's own connection sends, and the end of that file.
  void noteProgress(int lane, qint64 bytes);
  void noteDone(int lane, qint64 size);
  // Waits (running the event loop) until every further connection is done; their results.
  std::vector<ShareResult> finish();
  // Stops every further connection at once: the running stores are cancelled, nothing waiting
  // is sent and nothing more is renamed into place.
  void cancel();

 Q_SIGNALS:
  // A status line of a further connection (number from 2), on the session's thread.
  void statusAdded(const QString& line);
  // Bytes of all the files handed over so far, and of those that went.
  void progressed(qint64 total, qint64 sent);

 private:
  struct Lane;
  std::unique_ptr<RemoteControl> laneControl();
  void runLane(Lane& lane);
  // Waits (running the event loop) until every further connection's thread ended.
  void join();

  LaneSetup setup_;
  SendQueue queue_;
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::vector<qint64> current_;  // bytes of each connection's running file; 0 the session's
  qint64 total_ = 0, done_ = 0;
};

}  // namespace albryn::upload
