#pragma once
// One upload of a generated album over the FTP control: connect, make and enter the remote
// folder, send the backgrounds, sound, pictures (shrunk on the way when asked), thumbnails and
// then the pages, disconnect, report, and on request delete the generated files. Each file is
// stored under a temporary name in the target folder and renamed into place only after the
// server confirmed it, so a visitor never gets a cut file. Every put's outcome is checked; the
// files that did not arrive are listed in the status and counted in the closing message. The
// session runs on the caller's thread and waits for the control in loops that process pending
// events, so that Cancel (and the control's events) run while it waits.
#include <QObject>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "album_files.h"
#include "dialog_services.h"
#include "file_set.h"
#include "ftp_security.h"
#include "image_records.h"
#include "parallel_sender.h"
#include "publish_comparison.h"
#include "thumbnails.h"

namespace albryn::upload {

class RemoteControl;

// What one upload reads: the panel's fields, the generation's records and output location, and
// the page attributes' background and sound fields.
struct UploadInput {
  QString host, userName, password;
  FtpSecurity security = kDefaultFtpSecurity;
  QString remoteFolder;  // rewritten into its normal form ("/pics/2000/") by the session
  QString pagePath;      // the generated index page
  QString resizePercent = "100";
  std::vector<webgen::ImageRecord> records;
  QString outputFolder;  // ends in '/'
  QString outputBaseName;
  QString mainBackground, linkBackground, sound;
  bool autoSpaceReplacement = false;
  bool deleteAfterUpload = false;
  // What the generation wrote (GenerationState::writtenFiles): all the delete after the upload
  // may remove.
  std::vector<FileMark> generatedFiles;
  // Sends only what changed since the last publish to the same folder (by the publish record
  // and the server's listing); off sends every file.
  bool onlyChanged = false;
  // What becomes of files that an earlier publish put in the folder and the album no longer
  // has: kept, removed after asking once, or removed.
  enum class Removed { Keep, Ask, Remove };
  Removed removed = Removed::Keep;
};

// What the session asks of the window around it.
struct UploadHooks {
  ui::DialogServices& dialogs;
  webgen::ResizeFunction resize;
  // Where each session makes its own work folder for the shrunk copies (the per-user cache
  // folder); the work folder is removed when the session ends.
  QString scratchFolder;
  // Enables the window for idle (true) or for a running transfer (false).
  std::function<void(bool)> enableControls = [](bool) {};
  // Shows picture index (from 0) of count while it is sent.
  std::function<void(int index, int count, const QString& path)> showPicture = {};
  // Shows the remote folder in its normal form in the panel.
  std::function<void(const QString&)> showRemoteFolder = [](const QString&) {};
  // Puts the panel's site first in the saved-site list.
  std::function<void()> saveSites = [] {};
  // The pause before the first reconnect after a lost connection; it doubles for each further
  // try of the same file.
  int retryPauseMs = 500;
};

class UploadSession : public QObject {
  Q_OBJECT

 public:
  UploadSession(RemoteControl& client, UploadHooks hooks, QObject* parent = nullptr);

  // "&Begin FTP Upload". input.remoteFolder is normalised in place.
  void begin(UploadInput& input);
  // "&Cancel FTP Upload".
  void cancel();

  bool running() const { return running_; }
  // Whether files are going over several connections right now.
  bool sendingInParallel() const { return parallel_ != nullptr; }
  // The suffix of the temporary name a file is stored under before it is renamed into place.
  static inline const QString kTemporarySuffix = QStringLiteral(".part");
  // The status box: the newest line first, lines ended by CR LF. The oldest lines give way once
  // the text passes 30 000 characters.
  QString statusText() const;
  int connectState() const { return connectState_; }
  bool ftpFatal() const { return ftpFatal_; }
  // Whether the last session ended with every file on the server ("FTP Upload Complete.").
  bool allArrived() const { return allArrived_; }
  // The stores the server refused in the last session, on every connection: the remote name,
  // the local file and the reply. A refused store that a retry made good is listed too.
  const QStringList& refusedStores() const { return refusedStores_; }
  // Whether the CWD into every segment of the remote folder succeeded.
  bool dirReady() const { return dirReady_; }

  // The remote folder in its normal form: "/" in front and at the end, empty stays empty.
  static QString normalizeRemoteFolder(const QString& folder);
  // Whether a reply stops the session at its next checkpoint.
  static bool isFatalReply(int code, const QString& command);

  // Lane mode, for a further connection of a parallel upload (on its own thread, with its own
  // control): connects, enters the remote folder and sends the files it takes from queue by the
  // rules of putFile until the queue is empty; done follows each file. Shows no dialog.
  void sendShare(const LaneSetup& setup, SendQueue& queue, ShareResult& result,
                 const std::function<void(const SendJob&)>& done);

 Q_SIGNALS:
  // A line was added at the front of the status text.
  void statusAdded(const QString& line);
  // While files go over several connections: the bytes of all the files handed to them so far,
  // and of those that went.
  void progressed(qint64 total, qint64 sent);

 private:
  enum class PutOutcome { Stored, Failed, Lost };

  void run(UploadInput& input);
  // Connects and logs in afresh; false when the session has ended meanwhile. connectState_
  // then tells whether the connection is up.
  bool openConnection(const UploadInput& input);
  bool connectToServer(const UploadInput& input);
  // A fresh connection in place of a lost one, back in the remote folder; purpose says what it
  // is for in the status, retry is the number of the current file's retry (the pause grows
  // with it).
  bool reconnect(const QString& purpose, int retry);
  // Waits ms milliseconds, or until the user cancels.
  void pause(int ms);
  bool enterFolder(const QString& folder);
  bool sendFiles(const UploadInput& input, const QStringList& pages);
  void finishSession(const UploadInput& input);
  void addStatus(const QString& line);
  // A status line that the protocol log keeps as well.
  void announce(const QString& line);
  void onResponse(int code, const QString& command, const QString& text);
  // Whether the session may go on; when not, it has been ended with its one message.
  bool checkpoint(bool firstForm);
  void endSession(const QString& text, ui::MessageIcon icon, const QString& caption);
  QString seeLog() const;
  bool guarded(const std::function<void()>& call);
  // Stores local as remote, again on a fresh connection when the connection was lost; a file
  // that did not arrive is listed as not uploaded.
  void putFile(const QString& local, const QString& remote);
  // restartAt above 0 continues the temporary copy the server holds from that byte.
  PutOutcome tryPut(const QString& local, const QString& remote, qint64 size, qint64 restartAt);
  // Where a cut store of remote goes on: the bytes of its temporary copy the server holds, when
  // the server can continue a file (REST STREAM); 0 sends it from the start.
  qint64 resumePoint(const QString& remote, qint64 size);
  bool offersRestart();
  // The lines of the server's FEAT reply (none when it refused), asked once a session.
  const QStringList& serverFeatures();
  // Whether the last failure came from the connection rather than from the server or the file.
  bool connectionLost() const;
  void giveUp(const QString& remote);
  bool store(const QString& local, const QString& temporary, qint64 restartAt);
  bool confirmSize(const QString& temporary, qint64 size);
  // onlyCopy is set once the old copy was removed for the rename: the temporary file is then
  // the only copy left on the site.
  bool renameIntoPlace(const QString& temporary, const QString& remote, bool& onlyCopy);
  void removeRemote(const QString& name);
  void failed(const QString& remote, const QString& reason);
  // Runs one control call and waits for its end; false when it failed or could not start.
  bool await(const std::function<void()>& call);
  void waitWhileBusy();
  // Enters the remote folder's segments from the login folder, making each first when make is
  // set; false as soon as one cannot be entered.
  bool walkFolder(bool make);
  // Sends the picture, shrunk first when the input asks for it.
  void sendPicture(const UploadInput& input, const webgen::AlbumFile& picture);
  // The session's own folder for shrunk copies, made at the first use; empty when it cannot be
  // made.
  QString workFolder();
  void deleteGenerated(const UploadInput& input);
  void showBusy(bool on);
  // The remote folder's files and sizes, when the session compares with the server.
  std::optional<RemoteSizes> listRemoteFolder(const UploadInput& input);
  // The current folder's files and sizes read from the text of its listing.
  std::optional<RemoteSizes> listedSizes();
  // Whether the file needs not go: the record shows it was made from this source as it is
  // now and the server holds it.
  bool skipUnchanged(const QString& remote, const SourceStamp& source);
  // Sends local as remote unless the record shows the same bytes on the server; the record
  // learns every file that arrives whole.
  void deliver(const QString& local, const QString& remote, const SourceStamp& source);
  // Sends one file on the session's own connection; the record learns it once it arrived.
  void sendJob(const SendJob& job);
  // Opens the further connections that the settings ask for.
  void startLanes();
  // Sends the next waiting file on the session's own connection; false when none waits.
  bool sendOwnShare();
  // The session's own connection takes its share of the waiting files, then waits for the
  // further connections and counts what they sent; false when the session ended meanwhile.
  bool finishParallel();
  // Waits for the further connections and counts what they sent and what failed.
  void collectShares();
  void unchanged(const QString& remote);
  // Removes, after every file arrived, the files this album put here earlier and no longer
  // has; false when the session ended meanwhile.
  bool removeDropped(const UploadInput& input, const QStringList& pages);
  // "3 files sent, 297 unchanged." for a session that compared, with the files removed and those
  // that could not be; empty otherwise.
  QString changeSummary() const;
  void saveRecord();

  RemoteControl& client_;
  UploadHooks hooks_;
  std::deque<QString> status_;  // newest first
  qsizetype statusSize_ = 0;    // the characters of statusText()
  std::unique_ptr<QTemporaryDir> workFolder_;
  int connectState_ = 0;
  bool dirReady_ = false;
  bool ftpFatal_ = false;
  bool allArrived_ = false;
  bool cancelled_ = false;
  bool ended_ = false;
  bool running_ = false;
  bool busyShown_ = false;
  QString problem_;       // what went wrong with the running call, for the status
  int renameFromCode_ = 0;  // the reply to the last RNFR
  bool storeAnswered_ = false;  // the server answered the running STOR
  const UploadInput* input_ = nullptr;  // of the running session
  bool sending_ = false;  // files are being sent; a lost connection is then replaced
  bool connectionTrouble_ = false;  // the running put met a lost or stalled connection
  int connectResult_ = 0;  // OnConnect's last result
  bool wasEncrypted_ = false;  // the session's connection was encrypted: a new one must be too
  int reconnects_ = 0;  // fresh connections since the last file that arrived whole
  QStringList folderSegments_;  // the remote folder, relative to the login folder
  QStringList staleParts_;  // temporary copies of given-up files, removed on the next connection
  int attempts_ = 0;
  int failures_ = 0;
  QStringList unshrunk_;  // pictures sent at full size because shrinking failed
  QStringList lostFiles_;  // files given up because the connection kept being lost
  QStringList refusedStores_;
  bool lostTooOften_ = false;  // the session stopped because the connection was lost too often
  std::optional<PublishComparison> comparison_;  // of the running session, once in its folder
  // The server's features are asked or the remote folder listed: a refusal is not fatal.
  bool probing_ = false;
  std::optional<QStringList> features_;  // the server's FEAT reply, once asked
  int sent_ = 0, unchanged_ = 0, removedCount_ = 0, notRemovedCount_ = 0;
  std::unique_ptr<ParallelSender> parallel_;  // while files go over several connections
  bool lanesWanted_ = false;  // the files before the pages go over several connections
  bool lane_ = false;  // a further connection's helper session (see sendShare)
};

}  // namespace albryn::upload
