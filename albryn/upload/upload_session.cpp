#include "upload_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <optional>
#include <utility>

#include "album_check.h"
#include "bounded_list.h"
#include "file_set.h"
#include "ftp_client.h"
#include "ftp_features.h"
#include "page_writers.h"
#include "paths.h"
#include "remote_folder.h"
#include "shown_text.h"
#include "upload_album.h"

namespace albryn::upload {

namespace {

const QString kFtpCaption = QStringLiteral("Albryn FTP Upload");
const QString kAlbumCaption = QStringLiteral("Albryn Web Page FTP Upload");
const QString kSeeLog = QStringLiteral("See the FTP Log for details.");
constexpr qsizetype kStatusLimit = 30000;
// Fresh connections for one file after its first try, and in a row without a file arriving
// whole: a link that recovers each time keeps going, a server that keeps cutting ends soon.
constexpr int kRetriesPerFile = 3;
constexpr int kReconnectLimit = 10;
const QString kLostTooOften = QStringLiteral("The connection was lost too often; the upload stops.");

void processPendingEvents() { QCoreApplication::processEvents(); }

// Errors that say the connection failed (closed, reset, a time limit), not the server or the file.
bool isConnectionError(int number) {
  return number == ftpErrConnectionLost || number == ftpErrTimedOut || number == ftpErrDataConnection ||
         number == ftpErrCannotConnect;
}

// Replies with which a server gives up a connection or a transfer: a fresh connection may do.
bool isConnectionReply(int code) { return code == 421 || code == 425 || code == 426; }

// The files the album's site holds beside its pages, as the generation made them.
std::vector<webgen::AlbumFile> albumFilesOf(const UploadInput& input) {
  return webgen::AlbumFiles(input.records, input.outputFolder, {input.mainBackground, input.linkBackground, input.sound},
                            input.autoSpaceReplacement);
}

// Why a file of the album the user named (a picture, a background, the sound) may not be sent,
// checked as the generation checks it: an album whose project was loaded without generating
// again is sent from the list as it stands.
std::optional<QString> refusedSource(const UploadInput& input) {
  using Kind = webgen::AlbumFile::Kind;
  for (const webgen::AlbumFile& file : albumFilesOf(input)) {
    if (file.kind == Kind::Thumbnail) continue;  // made by the generation
    const auto role = file.kind == Kind::Picture  ? webgen::SourceRole::Picture
                      : file.source == input.sound ? webgen::SourceRole::Sound
                                                   : webgen::SourceRole::Background;
    if (auto why = webgen::SourceRefusal(file.source, role)) return why;
  }
  return std::nullopt;
}

// The names of a closing message's list: twenty at most.
QString listed(const QStringList& names) { return "\r\n" + ui::BoundedList(names, 20, "\r\n"); }

}  // namespace

UploadSession::UploadSession(RemoteControl& client, UploadHooks hooks, QObject* parent)
    : QObject(parent), client_(client), hooks_(std::move(hooks)) {
  connect(&client_, &FtpClient::OnConnect, this, [this](int result) {
    connectResult_ = result;
    if (result == ftpConnectOk) {
      addStatus("Connected to: " + client_.Host());
      connectState_ = -1;
    } else {
      addStatus("Connect FAILED!");
      connectState_ = 0;
    }
  });
  connect(&client_, &FtpClient::OnResponse, this, &UploadSession::onResponse);
  connect(&client_, &FtpClient::OnNotice, this, &UploadSession::addStatus);
  connect(&client_, &FtpClient::OnError, this, [this](int number, const QString& text) {
    addStatus("FTP Error: " + QString::number(number) + ":" + shown(text));
    problem_ = shown(text);
    if (isConnectionError(number)) connectionTrouble_ = true;
  });
  connect(&client_, &FtpClient::OnProgress, this, [this](qint64 size, qint64 bytes, const QString&) {
    if (parallel_)
      parallel_->noteProgress(0, bytes);  // the total of all connections is shown instead
    else
      addStatus("FileSize: " + QString::number(size) + "  Bytes Transferred: " + QString::number(bytes));
  });
}

QString UploadSession::normalizeRemoteFolder(const QString& folder) {
  QString p = folder;
  if (!p.isEmpty() && !p.endsWith('/')) p += '/';
  if (!p.isEmpty() && !p.startsWith('/')) p.prepend('/');
  return p;
}

bool UploadSession::isFatalReply(int code, const QString& command) {
  static const QList<int> always = {400, 401, 403, 404, 421, 425, 426, 450, 451, 452};
  static const QList<int> refusals = {500, 502, 503, 504, 530, 532, 551, 552, 553};
  // CWD and MKD fail for folders that exist or cannot be made and REST is optional; EPSV, SYST
  // and SIZE are probes that are done without when a server refuses them; RNFR, RNTO and DELE
  // put a stored file in place or clear one away, and the session handles their refusals; the
  // control itself decides on refusals of AUTH, PBSZ and PROT by the site's encryption choice.
  static const QStringList exempt = {"CWD", "MKD", "REST", "EPSV", "SYST", "SIZE", "RNFR", "RNTO", "DELE",
                                     "AUTH", "PBSZ", "PROT"};
  if (always.contains(code)) return true;
  if (exempt.contains(command)) return false;
  return refusals.contains(code);
}

void UploadSession::onResponse(int code, const QString& command, const QString& text) {
  addStatus("Code:" + QString::number(code) + " Command:" + command + " Response:" + shown(text));
  if (command == "RNFR") renameFromCode_ = code;
  if (command == "STOR") storeAnswered_ = true;
  if (command == "STOR" && code >= 400)
    refusedStores_ << client_.RemoteFile() + " (from " + client_.LocalFile() + ": " + QString::number(code) + " " +
                          shown(text) + ")";
  // An RNTO refused because its RNFR was (the two go out together) does not hide the RNFR's reason.
  if (code >= 400 && !(command == "RNTO" && renameFromCode_ != 350))
    problem_ = QString::number(code) + " " + shown(text);
  // A folder that cannot be listed is only compared with nothing: every file is sent.
  if (probing_ && code != 421) return;
  if (!isFatalReply(code, command)) return;
  // While files are sent, a server that drops the connection or the transfer gets another try.
  if (sending_ && isConnectionReply(code))
    connectionTrouble_ = true;
  else
    ftpFatal_ = true;
}

// Each line costs the same however long the session has run, and the text stays bounded: a
// server that sends reply after reply cannot slow the session down or fill the memory.
void UploadSession::addStatus(const QString& line) {
  status_.push_front(line.left(kStatusLimit));
  statusSize_ += status_.front().size() + 2;
  while (statusSize_ > kStatusLimit && status_.size() > 1) {
    statusSize_ -= status_.back().size() + 2;
    status_.pop_back();
  }
  emit statusAdded(status_.front());
}

QString UploadSession::statusText() const {
  QString text;
  text.reserve(statusSize_);
  for (const QString& line : status_) text += line + "\r\n";
  return text;
}

void UploadSession::announce(const QString& line) {
  addStatus(line);
  client_.LogNote(line);
}

void UploadSession::showBusy(bool on) {
  if (on == busyShown_) return;
  busyShown_ = on;
  if (on)
    hooks_.dialogs.beginBusy(ui::BusyKind::ArrowAndHourglass);
  else
    hooks_.dialogs.endBusy();
}

void UploadSession::begin(UploadInput& input) {
  if (running_) {
    // A cancelled session is still waiting for the control to stop.
    addStatus("Please wait: the cancelled FTP upload is still stopping.");
    return;
  }
  running_ = true;
  run(input);
  saveRecord();
  workFolder_.reset();  // the shrunk copies go with it
  running_ = false;
}

void UploadSession::run(UploadInput& input) {
  using ui::MessageIcon;
  ftpFatal_ = false;
  allArrived_ = false;
  dirReady_ = false;
  cancelled_ = false;
  ended_ = false;
  lanesWanted_ = false;
  failures_ = 0;
  attempts_ = 0;
  reconnects_ = 0;
  sending_ = false;
  wasEncrypted_ = false;
  staleParts_.clear();
  folderSegments_.clear();
  unshrunk_.clear();
  lostFiles_.clear();
  refusedStores_.clear();
  lostTooOften_ = false;
  comparison_.reset();
  features_.reset();
  sent_ = unchanged_ = removedCount_ = notRemovedCount_ = 0;
  if (input.host.isEmpty()) {
    hooks_.dialogs.message("An FTP URL must be entered.", MessageIcon::Critical);
    return;
  }
  if (input.pagePath.isEmpty()) {
    hooks_.dialogs.message("You must Generate an HTML File to Upload.\r\nThe Generated file path "
                           "will be displayed in the (Uploading:) Text Box.",
                           MessageIcon::Critical);
    return;
  }
  const QStringList pages = GeneratedPages(input.pagePath, input.outputBaseName);
  if (pages.isEmpty()) {
    hooks_.dialogs.message("The generated page " + input.pagePath +
                               " cannot be read.\r\nGenerate the Web Page again, then upload it.",
                           MessageIcon::Critical);
    return;
  }
  if (const auto refused = refusedSource(input)) {
    hooks_.dialogs.message("Nothing was uploaded: " + *refused + ".", MessageIcon::Critical);
    return;
  }
  hooks_.enableControls(false);
  status_.clear();
  statusSize_ = 0;
  input.remoteFolder = normalizeRemoteFolder(input.remoteFolder);
  hooks_.showRemoteFolder(input.remoteFolder);
  hooks_.saveSites();

  input_ = &input;
  if (!connectToServer(input)) return;
  showBusy(true);
  if (!input.remoteFolder.isEmpty() && !enterFolder(input.remoteFolder)) return;
  comparison_.emplace(PublishRecord::load(input.host, input.userName, input.remoteFolder),
                      listRemoteFolder(input));
  if (!checkpoint(false)) return;
  sending_ = true;
  const bool sent = sendFiles(input, pages);
  sending_ = false;
  if (sent && removeDropped(input, pages)) finishSession(input);
}

// Connects afresh: a connection left open (by an earlier session, or a lost one) is closed
// first, so that every connection starts from the login folder and sees its own OnConnect.
bool UploadSession::openConnection(const UploadInput& input) {
  connectState_ = 1;
  connectResult_ = 0;
  problem_.clear();
  addStatus("Connecting to: " + input.host);
  processPendingEvents();
  client_.setHost(input.host);
  client_.setUserName(input.userName);
  client_.setPassword(input.password);
  // A connection made again after an encrypted one insists on encryption: whoever cut the first
  // one could otherwise refuse it and read the password.
  client_.setSecurity(wasEncrypted_ ? FtpSecurity::TlsRequired : input.security);
  client_.setExtraLogin(QString());
  if (!guarded([this] {
        client_.Disconnect();
        client_.Connect();
      }))
    return false;
  while (connectState_ == 1 && client_.Busy())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (connectState_ != -1) connectState_ = 0;
  wasEncrypted_ = wasEncrypted_ || (connectState_ == -1 && client_.Encrypted());
  return true;
}

bool UploadSession::connectToServer(const UploadInput& input) {
  if (!openConnection(input)) return false;
  if (connectState_ == -1) return true;
  if (cancelled_) {
    endSession("FTP Upload Cancelled.", ui::MessageIcon::Information, kAlbumCaption);
    return false;
  }
  // The reason (a refused login, a refused connection) goes on a second line.
  hooks_.dialogs.message("FTP Connect Failed!" + (problem_.isEmpty() ? QString() : "\r\n" + problem_));
  hooks_.enableControls(true);
  return false;
}

// Each retry waits a little longer, so that a server that is restarting gets the time to.
// A refused login ends the session: trying a wrong password again would not help. Temporary
// copies that given-up files left behind are removed once a connection works again.
bool UploadSession::reconnect(const QString& purpose, int retry) {
  if (reconnects_ == kReconnectLimit) {
    announce(kLostTooOften);
    lostTooOften_ = true;
    ftpFatal_ = true;
    return false;
  }
  ++reconnects_;
  announce("Connection lost; reconnecting " + purpose + "...");
  client_.Disconnect();
  pause(hooks_.retryPauseMs << qMax(0, retry - 1));
  if (cancelled_ || !openConnection(*input_)) return false;
  if (connectState_ != -1) {
    // A refused login, or a refused certificate or encryption, would be refused again.
    if (connectResult_ == ftpErrLoginRefused || connectResult_ == ftpErrSecurity) ftpFatal_ = true;
    return false;
  }
  if (!walkFolder(false)) {
    client_.Disconnect();  // never store anything outside the remote folder
    return false;
  }
  for (const QString& part : std::exchange(staleParts_, {})) removeRemote(part);
  return true;
}

void UploadSession::pause(int ms) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  while (timer.isActive() && !cancelled_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The folder counts as ready only once the CWD into each of its segments succeeded.
bool UploadSession::enterFolder(const QString& folder) {
  folderSegments_ = RemoteFolderSegments(folder, client_.CurrentDir());
  dirReady_ = walkFolder(true);
  if (!checkpoint(false)) return false;
  if (dirReady_) return true;
  endSession("Create Directory " + folder + " Failed!\r\n" + seeLog(), ui::MessageIcon::Critical,
             kFtpCaption);
  return false;
}

// The backgrounds and the sound, each picture with its thumbnail, a gallery's copies, stylesheet
// and script, and the pages last, so that a live page never points at pictures that are not
// there yet. A gallery sends the original pictures only when its pages link them.
bool UploadSession::sendFiles(const UploadInput& input, const QStringList& pages) {
  using Kind = webgen::AlbumFile::Kind;
  const int count = int(input.records.size());
  const webgen::GalleryMark gallery = GalleryMarkOf(input.pagePath);
  const bool sendsPictures = gallery.count < 0 || gallery.linksOriginals;
  const QString d = FolderOf(input.pagePath);
  // Further connections are opened once a file must go, not for an album that is unchanged.
  lanesWanted_ = client_.settings().connections > 1;
  for (const webgen::AlbumFile& file : albumFilesOf(input)) {
    if (file.kind == Kind::Picture && !sendsPictures) continue;
    const bool shrunk = file.kind == Kind::Picture && input.resizePercent != "100";
    if (skipUnchanged(file.webName, StampOf(file.source, shrunk ? input.resizePercent : QString()))) {
      if (!checkpoint(false)) return false;
      continue;
    }
    if (file.kind == Kind::Decoration) {
      addStatus("Executing FTP Transfer of " + FileNameOf(file.source));
      processPendingEvents();
      deliver(file.source, file.webName, StampOf(file.source, QString()));
    } else if (file.kind == Kind::Picture) {
      addStatus("Executing FTP Transfer of " + file.source);
      if (hooks_.showPicture) hooks_.showPicture(file.record, count, file.source);
      processPendingEvents();
      sendPicture(input, file);
    } else {
      deliver(file.source, file.webName, StampOf(file.source, QString()));
    }
    if (!checkpoint(false)) return false;
  }
  for (const QString& asset : GalleryAssets(input.pagePath, input.outputBaseName)) {
    const SourceStamp source = StampOf(d + asset, QString());
    if (!skipUnchanged(asset, source)) deliver(d + asset, asset, source);
    if (!checkpoint(false)) return false;
  }
  lanesWanted_ = false;
  if (parallel_ && !finishParallel()) return false;

  for (const QString& page : pages) {
    const SourceStamp source = StampOf(d + page, QString());
    if (skipUnchanged(page, source)) {
      if (!checkpoint(true)) return false;
      continue;
    }
    addStatus("Executing FTP Transfer of " + page);
    processPendingEvents();
    deliver(d + page, page, source);
    if (!checkpoint(true)) return false;
  }
  return true;
}

void UploadSession::finishSession(const UploadInput& input) {
  using ui::MessageIcon;
  QString text;
  MessageIcon icon = MessageIcon::Information;
  allArrived_ = failures_ == 0;
  if (allArrived_) {
    addStatus("FTP Upload Complete.");
    text = "FTP Upload Complete.";
  } else {
    const QString counted =
        QString::number(failures_) + " of " + QString::number(attempts_) + " files failed.";
    addStatus("FTP Upload Incomplete: " + counted);
    text = "FTP Upload Incomplete: " + counted + "\r\nThe status box lists the files that did not arrive.";
    if (!lostFiles_.isEmpty())
      text += "\r\nThe connection to the server was lost while sending these files:" + listed(lostFiles_);
    icon = MessageIcon::Warning;
  }
  text += "\r\nWeb Page: " + input.remoteFolder + input.outputBaseName + ".html\r\nCreated at: " +
          input.host;
  if (const QString summary = changeSummary(); !summary.isEmpty()) {
    addStatus(summary);
    text += "\r\n" + summary;
  }
  if (!unshrunk_.isEmpty())
    text += "\r\nResize Failed: " + QString::number(unshrunk_.size()) + " pictures were sent at full size:" +
            listed(unshrunk_);
  if (failures_ != 0) text += "\r\n" + seeLog();
  endSession(text, icon, kAlbumCaption);

  if (failures_ == 0 && input.deleteAfterUpload && !input.generatedFiles.empty() &&
      hooks_.dialogs.message("Delete Generated HTML and Thumbnail Files from Hard Drive?",
                             MessageIcon::Question, ui::MessageButtons::YesNo,
                             "Delete Generated Files After FTP Upload") == ui::Answer::Yes) {
    ui::BusyPointer hourglass(hooks_.dialogs, ui::BusyKind::Hourglass);
    deleteGenerated(input);
  }
}

void UploadSession::sendPicture(const UploadInput& input, const webgen::AlbumFile& picture) {
  const webgen::ImageRecord& record = input.records[size_t(picture.record)];
  const QString& local = picture.source;
  const QString& remote = picture.webName;
  if (input.resizePercent == "100") return deliver(local, remote, StampOf(local, QString()));
  bool isNumber = false;
  const double percent = input.resizePercent.trimmed().toDouble(&isNumber);
  QString result = "the image size \"" + input.resizePercent + "\" is not a number";
  QString shrunk;
  if (isNumber) {
    const QString folder = workFolder();
    shrunk = folder + "/Rsize" + record.baseName + record.extension;
    result = folder.isEmpty() ? "no work folder can be made in " + hooks_.scratchFolder
                              : hooks_.resize(local, shrunk, percent / 100.0, 0, 0);
  }
  if (!result.isEmpty()) {
    addStatus("Resize Failed: " + local + " (" + result + "); the full-size picture is sent.");
    unshrunk_ << local;
    if (!shrunk.isEmpty()) QFile::remove(shrunk);
    return deliver(local, remote, StampOf(local, QString()));
  }
  addStatus("Resize OK: " + local);
  deliver(shrunk, remote, StampOf(local, input.resizePercent));
  if (!parallel_) QFile::remove(shrunk);  // else still queued; it goes with the work folder
}

// A folder of the session's own (unique name, owner-only), so that sessions at the same time,
// in the window and on the command line, never write or send each other's copies.
QString UploadSession::workFolder() {
  if (!workFolder_) {
    QDir().mkpath(hooks_.scratchFolder);
    workFolder_ = std::make_unique<QTemporaryDir>(hooks_.scratchFolder + "/upload-XXXXXX");
  }
  return workFolder_->isValid() ? workFolder_->path() : QString();
}

bool UploadSession::checkpoint(bool firstForm) {
  if (ended_) return false;
  if (cancelled_) {
    endSession("FTP Upload Cancelled.", ui::MessageIcon::Information, kAlbumCaption);
    return false;
  }
  // A connection the control lost (the server went silent or dropped it) stops the session
  // like a fatal reply, unless files are being sent: the next file then connects afresh.
  if (!sending_ && !client_.Connected()) ftpFatal_ = true;
  if (!ftpFatal_) return true;
  endSession(QString(firstForm ? "Fatal FTP Error Occurred!" : "Fatal FTP Error occurred!") + "\r\n" +
                 (lostTooOften_ ? kLostTooOften + "\r\n" : QString()) + seeLog(),
             ui::MessageIcon::Critical, kFtpCaption);
  return false;
}

// Every way out of a started session: the connection is closed, the one closing message shown
// and the window enabled again.
void UploadSession::endSession(const QString& text, ui::MessageIcon icon, const QString& caption) {
  ended_ = true;
  if (lane_) return client_.Disconnect();  // the session that started the lane reports
  // Every further connection stops before the one message; what it sent is still recorded.
  if (parallel_) {
    parallel_->cancel();
    collectShares();
  }
  showBusy(false);
  client_.Disconnect();
  if (cancelled_) addStatus("FTP Upload Cancelled.");
  hooks_.dialogs.message(text, icon, ui::MessageButtons::Ok, caption);
  hooks_.enableControls(true);
}

QString UploadSession::seeLog() const {
  const QString log = client_.settings().logFile;
  return kSeeLog + (log.isEmpty() ? QString() : "\r\n" + log);
}

// Stops at once: the running transfer is aborted and its data connection reset; the session
// then removes the cut temporary file, closes the connection and says so once.
void UploadSession::cancel() {
  if (!running_ || cancelled_ || ended_) return;
  cancelled_ = true;
  ftpFatal_ = true;
  if (parallel_) parallel_->cancel();
  client_.CancelOperation();
}

// Runs a control call. An error it raises is shown; 35754 (no connection) ends the session
// (the result is then false), any other lets the session go on with the next step.
bool UploadSession::guarded(const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const FtpError& e) {
    hooks_.dialogs.message(e.number() == ftpErrBusy
                               ? QString("Slow FTP Connection: Click OK to Continue.")
                               : QString::number(e.number()) + " - " + e.description());
    if (e.number() != ftpErrNotConnected) return true;
    ended_ = true;
    showBusy(false);
    client_.Disconnect();
    hooks_.enableControls(true);
    return false;
  }
}

bool UploadSession::await(const std::function<void()>& call) {
  try {
    call();
  } catch (const FtpError& e) {
    problem_ = e.description();
    return false;
  }
  waitWhileBusy();
  return client_.LastOperationOk();
}

// A file is sent whole again after a lost connection: its temporary copy is overwritten, and
// the files before it, complete on the server, are not touched.
void UploadSession::putFile(const QString& local, const QString& remote) {
  ++attempts_;
  const qint64 size = QFileInfo(local).size();
  for (int retry = 0;; ++retry) {
    // Each file has its own tries, counted plainly from the first.
    const bool connected =
        client_.Connected() ||
        reconnect(QString("to send %1 (try %2 of %3)").arg(remote).arg(retry + 1).arg(kRetriesPerFile + 1), retry);
    if (ended_ || cancelled_ || ftpFatal_) return failed(remote, problem_);
    const PutOutcome outcome =
        connected ? tryPut(local, remote, size, retry == 0 ? 0 : resumePoint(remote, size)) : PutOutcome::Lost;
    if (outcome == PutOutcome::Stored) {
      reconnects_ = 0;
      return;
    }
    if (outcome == PutOutcome::Failed) return failed(remote, problem_);
    client_.Disconnect();  // a stalled connection is not used again either
    if (retry == kRetriesPerFile) return giveUp(remote);
  }
}

UploadSession::PutOutcome UploadSession::tryPut(const QString& local, const QString& remote, qint64 size,
                                                qint64 restartAt) {
  const QString temporary = remote + kTemporarySuffix;
  connectionTrouble_ = false;
  storeAnswered_ = false;
  if (!store(local, temporary, restartAt)) {
    if (connectionLost()) return PutOutcome::Lost;
    if (storeAnswered_) removeRemote(temporary);  // a cut file, also after a cancel
    return PutOutcome::Failed;
  }
  bool onlyCopy = false;
  if (!confirmSize(temporary, size) || !renameIntoPlace(temporary, remote, onlyCopy)) {
    if (connectionLost()) return PutOutcome::Lost;
    if (onlyCopy)
      problem_ += "; it is kept as " + temporary;  // the old copy is gone: this one stays
    else
      removeRemote(temporary);
    return PutOutcome::Failed;
  }
  return PutOutcome::Stored;
}

bool UploadSession::connectionLost() const {
  return !cancelled_ && !ftpFatal_ && (connectionTrouble_ || !client_.Connected());
}

// The file is counted as not uploaded; a fresh connection at once clears its cut temporary
// copy away, also when it was the last file.
void UploadSession::giveUp(const QString& remote) {
  staleParts_ << remote + kTemporarySuffix;
  lostFiles_ << remote;
  failed(remote, QString("the connection was lost %1 times").arg(kRetriesPerFile + 1));
  reconnect("to remove the cut copy of " + remote, 0);
}

bool UploadSession::store(const QString& local, const QString& temporary, qint64 restartAt) {
  problem_.clear();
  client_.setLocalFile(local);
  client_.setRemoteFile(temporary);
  client_.setTransferOption(true);
  if (await([&] { client_.PutFile(restartAt); })) return true;
  if (problem_.isEmpty()) problem_ = "the transfer did not complete";
  return false;
}

// The server's own count of what it stored must be the file's size; servers without SIZE are
// trusted on their transfer reply.
bool UploadSession::confirmSize(const QString& temporary, qint64 size) {
  std::optional<qint64> stored;
  try {
    stored = client_.StoredSize(temporary);
  } catch (const FtpError& e) {
    problem_ = e.description();
    return false;
  }
  if (!stored || *stored == size) return true;
  problem_ = "the server holds " + QString::number(*stored) + " of " + QString::number(size) + " bytes";
  return false;
}

// Servers that will not rename over an existing file get the old copy removed first; the old
// copy is never removed unless the stored file is ready to take its place.
bool UploadSession::renameIntoPlace(const QString& temporary, const QString& remote, bool& onlyCopy) {
  if (cancelled_) {
    problem_ = ftpErrorText(ftpErrCancelled);
    return false;  // after a cancel nothing is put in place any more
  }
  renameFromCode_ = 0;
  // The next file's data connection is asked for with the rename (unused after the last file).
  if (await([&] { client_.Rename(temporary, remote, true); })) return true;
  if (cancelled_ || renameFromCode_ != 350 || !client_.Connected()) return false;
  onlyCopy = await([&] { client_.DeleteFile(remote); });
  return await([&] { client_.Rename(temporary, remote, true); });
}

void UploadSession::removeRemote(const QString& name) {
  if (!client_.Connected()) return;
  const QString problem = problem_;
  await([&] { client_.DeleteFile(name); });
  problem_ = problem;
}

void UploadSession::failed(const QString& remote, const QString& reason) {
  ++failures_;
  QString name = remote;
  name.replace('\r', "\\r").replace('\n', "\\n");
  addStatus("Not uploaded: " + name + (reason.isEmpty() ? QString() : " - " + reason));
}

void UploadSession::waitWhileBusy() {
  while (client_.Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Enters each segment of the remote folder in turn, starting from the login folder, and makes it
// first when asked (a segment that exists already makes MKD fail; the CWD still enters it). The
// walk stops at the first segment it cannot enter, so that nothing is made in the wrong place.
// The segments are relative, so the walk works whatever the login folder is, also on a fresh
// connection after a lost one.
bool UploadSession::walkFolder(bool make) {
  for (const QString& segment : folderSegments_) {
    if (make) {
      await([&] { client_.MakeDir(segment); });
      if (!checkpoint(false)) return false;
    }
    const bool entered = await([&] { client_.ChangeDir(segment); });
    if (!checkpoint(false) || !entered) return false;
  }
  return true;
}

// Only what the generation wrote goes, and only while it is still the file written: a file of
// the same name that was there before with other content was never written (the generation
// refuses to replace it unasked), and one the user put in place since is another file.
void UploadSession::deleteGenerated(const UploadInput& input) {
  // The user's own files are never removed, even when a generated name points at one (a
  // background picture kept in the output folder is its own "copy"; an output folder reached
  // through a link holds the pictures under other paths).
  FileSet own;
  for (const QString& path : {input.mainBackground, input.linkBackground, input.sound}) own.add(path);
  for (const auto& record : input.records) own.add(record.sourcePath());
  for (const FileMark& file : input.generatedFiles) {
    if (!StillMarked(file) || own.contains(file.path)) continue;
    if (!QFile::remove(file.path)) hooks_.dialogs.message("75 - Path/File access error: " + file.path);
  }
}

// ---- resuming a cut file -------------------------------------------------------------------

// The size check after the store still decides whether the continued copy is whole.
qint64 UploadSession::resumePoint(const QString& remote, qint64 size) {
  if (!offersRestart()) return 0;
  std::optional<qint64> held;
  probing_ = true;
  try {
    // Servers answer SIZE only in binary mode, which a fresh connection is not in yet.
    QString reply;
    client_.SendCommand("TYPE I", reply);
    held = client_.StoredSize(remote + kTemporarySuffix);
  } catch (const FtpError&) {
    // Not known: the file is sent from its start.
  }
  probing_ = false;
  if (!held || *held <= 0 || *held >= size) return 0;
  announce(QString("Resuming %1 at byte %2 of %3.").arg(shown(remote)).arg(*held).arg(size));
  return *held;
}

bool UploadSession::offersRestart() {
  return serverFeatures().contains("REST STREAM", Qt::CaseInsensitive);
}

// FEAT is asked once a session: the listing and the resume both read it.
const QStringList& UploadSession::serverFeatures() {
  if (features_) return *features_;
  features_.emplace();
  probing_ = true;
  try {
    QString reply;
    if (client_.SendCommand("FEAT", reply) == 211) features_ = featureLines(reply);
  } catch (const FtpError&) {
    // No features: LIST instead of MLSD, and a cut file is sent again from its start.
  }
  probing_ = false;
  return *features_;
}

// ---- sending only what changed -------------------------------------------------------------

std::optional<RemoteSizes> UploadSession::listRemoteFolder(const UploadInput& input) {
  if (!input.onlyChanged && input.removed == UploadInput::Removed::Keep) return std::nullopt;
  const std::optional<RemoteSizes> sizes = client_.ListsSizes() ? client_.FolderSizes() : listedSizes();
  if (!sizes) announce("The remote folder cannot be listed; every file is sent.");
  return sizes;
}

std::optional<RemoteSizes> UploadSession::listedSizes() {
  QString listing;
  bool complete = false;
  const auto listed = connect(&client_, &FtpClient::OnDirList, this, [&](const QString& text, bool whole, const QString&) {
    listing = text;
    complete = whole;
  });
  const bool machine = listsForMachines(serverFeatures());
  probing_ = true;
  const bool ok = await([&] { machine ? client_.ListDirMachine() : client_.ListDir(); });
  probing_ = false;
  disconnect(listed);
  if (!ok || !complete) return std::nullopt;
  return ParseRemoteSizes(listing, client_.HostSystemType());
}

bool UploadSession::skipUnchanged(const QString& remote, const SourceStamp& source) {
  if (!input_->onlyChanged || !comparison_->sameSource(remote, source)) return false;
  unchanged(remote);
  return true;
}

void UploadSession::deliver(const QString& local, const QString& remote, const SourceStamp& source) {
  const qint64 size = QFileInfo(local).size();
  const QByteArray hash = ContentHash(local);
  if (input_->onlyChanged && comparison_->sameContent(remote, size, hash)) return unchanged(remote);
  if (input_->onlyChanged) addStatus("Sending: " + shown(remote));
  SendJob job{local, remote, {size, hash, source}};
  if (lanesWanted_ && !parallel_) startLanes();
  if (!parallel_) return sendJob(job);
  parallel_->send(std::move(job));
  // The session's own connection sends too once the further ones have enough waiting, rather
  // than only after every file was handed over.
  if (parallel_->waiting() > parallel_->furtherConnections()) sendOwnShare();
}

void UploadSession::sendJob(const SendJob& job) {
  // putFile counts every file that does not arrive whole as failed.
  const int failuresBefore = failures_;
  putFile(job.local, job.remote);
  if (failures_ != failuresBefore) return;
  ++sent_;
  if (!job.file.hash.isEmpty()) comparison_->arrived(job.remote, job.file);
}

void UploadSession::unchanged(const QString& remote) {
  ++unchanged_;
  addStatus("Unchanged: " + shown(remote));
  processPendingEvents();
}

// Only files the record lists are removed, and only while the server holds them as they were
// sent; the question comes once, after every other file arrived.
bool UploadSession::removeDropped(const UploadInput& input, const QStringList& pages) {
  if (input.removed == UploadInput::Removed::Keep || failures_ != 0) return true;
  QSet<QString> kept(pages.begin(), pages.end());
  for (const webgen::AlbumFile& file : albumFilesOf(input)) kept << file.webName;
  // So are a gallery's copies, stylesheet and script: those the build made, and no animated copy
  // of a picture that stopped moving.
  for (const QString& asset : GalleryAssets(input.pagePath, input.outputBaseName)) kept << asset;
  const QStringList gone = comparison_->removable(kept);
  if (gone.isEmpty()) return true;
  if (input.removed == UploadInput::Removed::Ask &&
      hooks_.dialogs.message(gone.size() == 1 ? QString("Remove 1 file that is no longer in the album?")
                                              : "Remove " + QString::number(gone.size()) +
                                                    " files that are no longer in the album?",
                             ui::MessageIcon::Question, ui::MessageButtons::YesNo, kAlbumCaption) != ui::Answer::Yes)
    return true;
  for (const QString& name : gone) {
    if (!checkpoint(true)) return false;
    if (await([&] { client_.DeleteFile(name); })) {
      comparison_->removed(name);
      ++removedCount_;
      addStatus("Removed: " + shown(name));
    } else {
      ++notRemovedCount_;
      addStatus("Not removed: " + shown(name) + " - " + problem_);
    }
  }
  return checkpoint(true);
}

QString UploadSession::changeSummary() const {
  if (!input_->onlyChanged && removedCount_ == 0 && notRemovedCount_ == 0) return {};
  QString text = QString::number(sent_) + (sent_ == 1 ? " file sent, " : " files sent, ") +
                 QString::number(unchanged_) + " unchanged.";
  if (removedCount_ != 0)
    text += " " + QString::number(removedCount_) + (removedCount_ == 1 ? " file" : " files") +
            " removed from the server.";
  if (notRemovedCount_ != 0)
    text += " " + QString::number(notRemovedCount_) + (notRemovedCount_ == 1 ? " file" : " files") +
            " could not be removed from the server (see the status).";
  return text;
}

// What arrived is remembered also when the session ended early; a record that cannot be
// written costs only time: the next publish sends those files again.
void UploadSession::saveRecord() {
  if (!comparison_) return;
  if (const auto failure = comparison_->record().save())
    addStatus("The record of the published files cannot be written: " + failure->description);
  comparison_.reset();
}

// ---- several connections at once -----------------------------------------------------------

void UploadSession::startLanes() {
  const int connections = qBound(1, client_.settings().connections, kMaxConnections);
  LaneSetup setup{input_, folderSegments_, wasEncrypted_, client_.settings(), client_.certificateCheck(),
                  hooks_.retryPauseMs};
  parallel_ = std::make_unique<ParallelSender>(std::move(setup), connections);
  // The further connections' lines go into this connection's protocol log too, written here.
  connect(parallel_.get(), &ParallelSender::statusAdded, this, [this](const QString& line) {
    addStatus(line);
    client_.LogNote(line);
  });
  connect(parallel_.get(), &ParallelSender::progressed, this, [this](qint64 total, qint64 sent) {
    addStatus("FileSize: " + QString::number(total) + "  Bytes Transferred: " + QString::number(sent));
    emit progressed(total, sent);
  });
  announce(QString("Sending over up to %1 connections.").arg(connections));
}

bool UploadSession::sendOwnShare() {
  const std::optional<SendJob> job = parallel_->takeJob();
  if (!job) return false;
  addStatus("Executing FTP Transfer of " + shown(job->remote));
  sendJob(*job);
  if (parallel_) parallel_->noteDone(0, job->file.size);  // unless the session ended meanwhile
  return true;
}

bool UploadSession::finishParallel() {
  while (sendOwnShare())
    if (!checkpoint(false)) return false;
  collectShares();
  return checkpoint(false);
}

void UploadSession::collectShares() {
  const int connections = qBound(1, client_.settings().connections, kMaxConnections);
  int used = 1;
  for (ShareResult& share : parallel_->finish()) {
    if (!share.refused.isEmpty()) continue;
    ++used;
    for (const SendJob& job : share.arrived) {
      ++sent_;
      if (!job.file.hash.isEmpty()) comparison_->arrived(job.remote, job.file);
    }
    attempts_ += share.attempts;
    failures_ += share.failures;
    lostFiles_ += share.lostFiles;
    refusedStores_ += share.refusedStores;
    ftpFatal_ = ftpFatal_ || share.fatal;
  }
  parallel_.reset();
  if (used < connections)
    announce(QString("The server took %1 of %2 connections; the files went over %1.").arg(used).arg(connections));
}

void UploadSession::sendShare(const LaneSetup& setup, SendQueue& queue, ShareResult& result,
                              const std::function<void(const SendJob&)>& done) {
  lane_ = true;
  running_ = true;
  input_ = setup.input;
  folderSegments_ = setup.folderSegments;
  wasEncrypted_ = setup.encrypted;
  sending_ = true;
  openConnection(*input_);
  if (connectState_ != -1 || !walkFolder(false)) {
    result.refused = problem_.isEmpty() ? QString("no connection") : problem_;
    if (!cancelled_) addStatus("Not used (" + result.refused + "); the other connections send the files.");
  } else {
    while (!cancelled_ && !ftpFatal_) {
      const std::optional<SendJob> job = queue.take();
      if (!job) break;
      addStatus("Executing FTP Transfer of " + shown(job->remote));
      const int failuresBefore = failures_;
      putFile(job->local, job->remote);
      if (failures_ == failuresBefore) result.arrived.push_back(*job);
      done(*job);
    }
  }
  client_.Disconnect();
  result.attempts = attempts_;
  result.failures = failures_;
  result.lostFiles = lostFiles_;
  result.refusedStores = refusedStores_;
  result.fatal = ftpFatal_ && !cancelled_;
  running_ = false;
}

}  // namespace albryn::upload
