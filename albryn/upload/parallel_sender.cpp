#include "parallel_sender.h"

#include <QCoreApplication>
#include <algorithm>
#include <numeric>

#include "ftp_client.h"
#include "sftp_control.h"
#include "status_dialog_services.h"
#include "upload_session.h"

namespace albryn::upload {

void SendQueue::push(SendJob job) {
  {
    const std::lock_guard lock(mutex_);
    if (closed_) return;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void SendQueue::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

void SendQueue::cancel() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    jobs_.clear();
  }
  ready_.notify_all();
}

std::optional<SendJob> SendQueue::take() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
  if (jobs_.empty()) return std::nullopt;
  SendJob job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

std::optional<SendJob> SendQueue::tryTake() {
  const std::lock_guard lock(mutex_);
  if (jobs_.empty()) return std::nullopt;
  SendJob job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

int SendQueue::size() {
  const std::lock_guard lock(mutex_);
  return int(jobs_.size());
}

struct ParallelSender::Lane {
  int number = 0;  // 2, 3, ... as the status names it
  QThread* thread = nullptr;
  ShareResult result;
  std::mutex mutex;
  UploadSession* session = nullptr;  // while the connection runs, for a cancel
  bool cancelled = false;
};

ParallelSender::ParallelSender(LaneSetup setup, int connections)
    : setup_(std::move(setup)), current_(size_t(qMax(1, connections)), 0) {
  for (int i = 1; i < connections; ++i) {
    auto lane = std::make_unique<Lane>();
    lane->number = i + 1;
    Lane* raw = lane.get();
    lane->thread = QThread::create([this, raw] { runLane(*raw); });
    // The end of a thread wakes the session's waiting event loop.
    connect(lane->thread, &QThread::finished, this, [] {});
    lanes_.push_back(std::move(lane));
    raw->thread->start();
  }
}

ParallelSender::~ParallelSender() {
  cancel();
  join();
  for (const auto& lane : lanes_) delete lane->thread;
}

void ParallelSender::send(SendJob job) {
  total_ += job.file.size;
  queue_.push(std::move(job));
}

std::vector<ShareResult> ParallelSender::finish() {
  queue_.close();
  join();
  QCoreApplication::processEvents();  // the last status lines of the further connections
  std::vector<ShareResult> results;
  for (const auto& lane : lanes_) results.push_back(std::move(lane->result));
  return results;
}

void ParallelSender::cancel() {
  queue_.cancel();
  for (const auto& lane : lanes_) {
    const std::lock_guard lock(lane->mutex);
    lane->cancelled = true;
    if (UploadSession* session = lane->session)
      QMetaObject::invokeMethod(session, [session] { session->cancel(); }, Qt::QueuedConnection);
  }
}

void ParallelSender::join() {
  const auto running = [this] {
    return std::any_of(lanes_.begin(), lanes_.end(), [](const auto& lane) { return !lane->thread->isFinished(); });
  };
  while (running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ParallelSender::noteProgress(int lane, qint64 bytes) {
  current_[size_t(lane)] = bytes;
  emit progressed(total_, done_ + std::accumulate(current_.begin(), current_.end(), qint64(0)));
}

void ParallelSender::noteDone(int lane, qint64 size) {
  current_[size_t(lane)] = 0;
  done_ += size;
  emit progressed(total_, done_);
}

// The control of a further connection, of the site's protocol. A certificate is decided on the
// session's thread, where the user may be asked; an SSH host key passes only when known_hosts
// holds it (the session's own connection asked about a new one), and a key that needs a
// passphrase is not opened: such a connection takes no file. It writes no protocol log of its
// own: the session's log file has one writer, on the session's thread, which records the
// connection's status lines (statusAdded) instead.
std::unique_ptr<RemoteControl> ParallelSender::laneControl() {
  FtpSettings settings = setup_.settings;
  settings.logFile.clear();
  if (setup_.input->security == FtpSecurity::Sftp) {
    auto sftp = std::make_unique<SftpControl>();
    sftp->setSettings(settings);
    return sftp;
  }
  auto ftp = std::make_unique<FtpClient>();
  ftp->setSettings(settings);
  ftp->setCertificateCheck([this](const FtpCertificateQuestion& question) {
    bool accepted = false;
    QMetaObject::invokeMethod(
        this, [&] { accepted = setup_.certificateCheck && setup_.certificateCheck(question); },
        Qt::BlockingQueuedConnection);
    return accepted;
  });
  return ftp;
}

// Runs on the lane's own thread: its control and helper session live and die there.
void ParallelSender::runLane(Lane& lane) {
  const std::unique_ptr<RemoteControl> control = laneControl();
  RemoteControl& client = *control;
  const int index = lane.number - 1;
  const QString prefix = "Connection " + QString::number(lane.number) + ": ";
  StatusDialogServices dialogs([this, prefix](const QString& text) {
    QMetaObject::invokeMethod(this, [this, line = prefix + text] { emit statusAdded(line); }, Qt::QueuedConnection);
  });
  UploadSession session(client, UploadHooks{dialogs, {}, {}, [](bool) {}, {}, [](const QString&) {}, [] {},
                                            setup_.retryPauseMs});
  connect(&session, &UploadSession::statusAdded, this, [this, prefix](const QString& line) {
    if (!line.startsWith(QStringLiteral("FileSize: "))) emit statusAdded(prefix + line);
  });
  connect(&client, &RemoteControl::OnProgress, this,
          [this, index](qint64, qint64 bytes, const QString&) { noteProgress(index, bytes); });
  {
    const std::lock_guard lock(lane.mutex);
    if (lane.cancelled) return;
    lane.session = &session;
  }
  session.sendShare(setup_, queue_, lane.result, [this, index](const SendJob& job) {
    const qint64 size = job.file.size;
    QMetaObject::invokeMethod(this, [this, index, size] { noteDone(index, size); }, Qt::QueuedConnection);
  });
  const std::lock_guard lock(lane.mutex);
  lane.session = nullptr;
}

}  // namespace albryn::upload
