#pragma once
// The FTP Explorer's behaviour without widgets: its own FTP control (or, for a site reached over
// SSH, the SFTP control, whose folders come as entries with their attributes and go into the
// model through its own members rather than as listing text), the directory model and
// the string library made by class identity when it loads, a listing parser per listing, and
// every remote command through one executor. The window shows listing() and the status text and
// forwards the user's commands.
//
// One command at a time: a command started while another one waits (a click processed inside
// the wait) is refused with a status line, never interleaved on the wire; so is any remote
// command while disconnected. Stop (or Escape) aborts the running transfer and ends a batch of
// uploads, downloads or deletions after the current file.
//
// Nothing on the site is replaced or removed unasked: Delete and Remove ask once per command,
// and a rename or a drop onto a name that holds a file asks before it goes ahead. A batch tells
// why each item failed (the server's reply, or the error) in the status bar and, at its end, in
// one message.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "dialog_services.h"
#include "ftp_security.h"
#include "remote_model.h"

namespace albryn::upload {
class FtpClient;
class RemoteControl;
class SftpControl;
}

namespace albryn::explorer {

class ListingParser;
class StringLibrary;

// ExecuteFTPCmd's result for a command that ran to its end.
inline constexpr int kCommandDone = 3000;
// The module name the explorer's error messages carry.
inline const QString kModuleName = QStringLiteral("frmKestrelDemo");

enum ViewStyle : int { kListView = 2, kDetailsView = 3 };

class FtpExplorer : public QObject {
  Q_OBJECT

 public:
  // Loads: creates the model (StoreDirs false) and the string library, and sets the control
  // up for the explorer. Throws automation::AutomationError when a library is not registered.
  FtpExplorer(upload::FtpClient& client, ui::DialogServices& dialogs, QObject* parent = nullptr);
  ~FtpExplorer() override;

  // The control for sites reached over SSH; without one, every site goes through the FTP control.
  void setSftpControl(upload::SftpControl& control);
  // Chooses the control of the next Connect by the site's security ("SFTP (SSH)" takes the SFTP
  // control). False, with nothing changed, while connected or working.
  bool setSecurity(upload::FtpSecurity security);
  // Whether the chosen control is the SFTP one.
  bool overSftp() const;

  int ExecuteFTPCmd(const QString& word, bool showErrors, const QString& argument = {},
                    QString* errorText = nullptr);
  bool ToggleConnection();
  void AfterConnect();
  bool CDUP(bool showMessages);
  bool DIRSInMEM(const QString& path);
  void PopulateListView();
  void SetStatus(const QString& text);
  ui::Answer ShowError(const QString& procedure, int number, const QString& text);

  // The window's commands.
  void connectClicked(const QString& host, const QString& user, const QString& password);
  void openEntry(const QString& key);  // double click on the entry with this key ("" = none)
  void makeFolder();                   // toolbar "MD"
  void goUp();                         // toolbar "CDUP"
  void setViewStyle(int style);        // toolbar "List" and "Details"
  // The menu's commands on the selected entries: Delete on files, Remove on folders.
  void deleteFiles(const QStringList& names);
  void removeFolders(const QStringList& names);
  void renameFiles(const QStringList& names);
  void refresh();
  void dropFiles(const QStringList& localPaths);
  // Downloads the named entries of the shown folder, folders with all they hold, into a local
  // folder: one the user picks (offering the last one used) when askFolder is true or none was
  // used yet, else the last one. Every file is fetched whole (see RETR) and lands inside that
  // folder whatever the server names it; an existing local file is replaced only when the user
  // says so.
  void download(const QStringList& names, bool askFolder);
  QString downloadFolder() const { return downloadFolder_; }
  void stop();
  // Exit and closing: QUIT when connected. False (nothing done) while a command runs.
  bool unload();

  // The entries the list shows.
  const FolderListing& listing() const { return listing_; }
  int viewStyle() const { return viewStyle_; }
  QString status() const { return status_; }
  bool listPending() const { return listPending_; }
  bool working() const { return running_ || batch_; }
  bool connected() const;
  RemoteModel& model() { return *model_; }

 Q_SIGNALS:
  void statusChanged(const QString& text);
  // listing() and viewStyle() changed: the list is rebuilt.
  void listChanged();
  // The connect button's caption and the three boxes follow this.
  void connectionChanged(bool connected);
  // A command or a batch started or ended (the Stop button follows this).
  void workingChanged(bool working);

 private:
  // ExecuteFTPCmd with the arguments as a list: one argument, or the two names of RNFR and RETR
  // kept apart (a single argument is split at the separator).
  int run(const QString& word, bool showErrors, const QStringList& arguments, QString* errorText);
  int execute(const QString& word, bool showErrors, const QStringList& arguments, QString* errorText);
  void act(const QString& upper, bool showErrors, const QStringList& arguments);
  // Starts one operation of the control and waits for its end; a failed one raises its error.
  template <class Start>
  void operate(Start start);
  void waitIdle();
  void help();
  // STOR: the control's LocalFile reaches its RemoteFile name only once it arrived whole. It is
  // stored under a temporary name, its size checked where the server answers SIZE, and renamed
  // into place; a good copy under the name is never replaced by a cut one. After a failed step
  // the temporary file is removed, or on the next connection when this one was lost.
  void storeWhole();
  void confirmSize(const QString& temporary, qint64 size);
  // Servers that will not rename over an existing file get the old copy removed first; onlyCopy
  // then tells that the temporary file must stay.
  void renameIntoPlace(const QString& temporary, const QString& remote, bool& onlyCopy);
  void removeTemporary(const QString& temporary);
  void removeStaleParts();
  // The size of a remote file by SIZE in binary mode, -1 when the server does not tell.
  qint64 remoteSize(const QString& name);
  // One file to download: its remote path, its path under the local folder, and its size as
  // the listing gave it (-1 when unknown).
  struct Fetch {
    QString remote, relative;
    qint64 listedSize = -1;
  };
  // The size a listing row gives for a file, when it is the file's byte count: VMS listings
  // count blocks, and a folder's size is not its content's.
  qint64 listedSize(const ListingRow& row) const;
  // The files under the remote folder at remote (a path from the server's folder), walked to
  // the depth and count limits; names that cannot be local names go to refused. False, with
  // the status saying why, when a folder cannot be listed or the limits are passed.
  bool collectFolder(const QString& remote, const QString& relative, int depth, QVector<Fetch>& files,
                     QStringList& refused);
  // The entries of the server's current folder, listed and parsed without touching the list;
  // entries whose names cannot be shown are left out and named (cleaned) in leftOut.
  std::optional<QVector<ListingRow>> listHere(QStringList& leftOut);
  // The server's current folder's listing text parsed into folder; false when it did not come
  // whole or did not parse.
  bool parseHere(RemoteModel& folder);
  // The model's host type: the server's system code, Unix over SFTP.
  int hostType() const;
  void readFeatures();
  // Waits, processing events, until done() holds or timeMs runs out; false on time out.
  template <class Done>
  bool waitUntil(Done done, int timeMs);
  void setRunning(bool running);
  bool refusedWhileWorking(const QString& what);
  // The words of a batch: its progress ("Removing"), what failed ("remove") and the caption of
  // its closing message ("Remove Directory").
  struct BatchWords {
    QString progress, failed, caption;
  };
  // How one item of a batch ended: done, left out (why empty), or failed and why.
  struct ItemResult {
    bool done = false;
    QString why;
  };
  ItemResult resultOf(int code) const;
  // Runs perItem for each item as one stoppable batch with progress in the status bar. Each
  // failure is shown as it happens; the status at the end and one message name them all.
  template <class PerItem>
  int runBatch(const BatchWords& words, const QStringList& items, PerItem perItem);
  // Asks once whether a command may go ahead on the named items (Yes/No).
  bool confirmed(const QString& caption, const QString& question, const QStringList& names);
  // The entries the list shows, by name.
  QHash<QString, ListingRow> listedRows() const;
  // The entries the list shows, by name, with whether each is a folder.
  QHash<QString, bool> listedEntries() const;
  // Whether a file of this name is in the server's folder: listed as a file, or (for a name
  // the list does not show, which may be stale) known to the server by MLST or SIZE.
  bool fileInTheWay(const QString& name, const QHash<QString, bool>& listed);
  bool serverHoldsFile(const QString& name);
  void resetList();
  // Shows the folder the server is in after a command that did not list it. That is the shown
  // folder unless a folder change succeeded before its listing failed: then the old folder's
  // entries must not stand for the new one's (Delete, Rename and Upload act where the server
  // is), and the new folder is shown with the entries the model holds of it, none with
  // StoreDirs off. Returns whether the shown folder changed.
  bool showServerFolder();
  // A listing that failed: the status says why (nothing when why is empty and the shown folder
  // stays), and the server's folder is shown.
  void listingFailed(const QString& why);

  void listenTo(upload::RemoteControl& control);
  // LIST over SFTP: the folder's entries from their attributes into the model, with the names
  // that cannot be shown or used as they are left out.
  void listEntries();
  // The entries of the server's current folder read over SFTP, as the model keeps them; nothing
  // when the folder cannot be read. Names that cannot be shown are left out and named (cleaned)
  // in leftOut.
  std::optional<std::vector<FolderEntry>> readEntries(QStringList& leftOut);

  void onResponse(int code, const QString& command, const QString& text);
  // After a 421 the server is closing: the control is closed too, once it is idle, so that
  // its state matches the disconnected window.
  void closeAfterServer();
  void onConnect(int result);
  void onError(int number, const QString& text);
  void onProgress(qint64 size, qint64 bytes, const QString& name);
  void onDirList(const QString& listing, bool complete, const QString& path);
  void onParseComplete(bool status);

  upload::FtpClient& ftp_;
  upload::SftpControl* sftp_ = nullptr;
  upload::RemoteControl* client_;  // the chosen one of the two
  ui::DialogServices& dialogs_;
  std::unique_ptr<RemoteModel> model_;
  std::unique_ptr<StringLibrary> strings_;
  ListingParser* parser_ = nullptr;  // the parser of the listing being parsed

  FolderListing listing_;
  // The size a download must reach when the server does not answer SIZE: the listed size of the
  // file being fetched, -1 when there is none.
  qint64 fallbackSize_ = -1;
  int viewStyle_ = kListView;
  bool listPending_ = false;
  bool machineListing_ = false;  // the server lists for machines: MLSD instead of LIST
  bool running_ = false;
  bool batch_ = false;
  bool stopRequested_ = false;
  bool parseStopped_ = false;  // Stop cancelled the running parse
  bool serverClosed_ = false;
  bool errorShown_ = false;  // the control's OnError already told the user
  int lastControlError_ = 0;
  bool storeAnswered_ = false;  // the server answered the running STOR
  int renameFromCode_ = 0;      // the reply to the last RNFR
  // A temporary file of a cut upload that the lost connection kept from being removed, by its
  // full path on the host and user it was stored with.
  struct StalePart {
    QString host, user, path;
  };
  QVector<StalePart> staleParts_;
  QString lastReply_;
  QString lastRefusal_;    // the first negative reply to the running command
  QString lastErrorText_;  // the control's last OnError text during the running command
  QString lastFailure_;    // why the last command failed, on one line
  QString batchLabel_;
  QString downloadFolder_;
  // While a download walks the remote folders, their listings land here instead of the list.
  struct Collected {
    QString text;
    bool complete = false;
    bool arrived = false;
  };
  Collected* collecting_ = nullptr;
  QString status_;
};

}  // namespace albryn::explorer
