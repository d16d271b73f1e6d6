#include "ftp_explorer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTimer>
#include <utility>

#include "download_target.h"
#include "bounded_list.h"
#include "ftp_client.h"
#include "ftp_features.h"
#include "ftp_system_type.h"
#include "sftp_control.h"
#include "listing_parser.h"
#include "remote_paths.h"
#include "shown_text.h"
#include "string_library.h"
#include "upload_session.h"

namespace albryn::explorer {

using upload::FtpError;
using upload::shown;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Splits the two parts of an RNFR or RETR argument.
const QChar kPartSeparator(0x00FA);
// How often a long parse lets the window handle its events.
constexpr int kYieldEveryMs = 40;
// The longest wait for the control to become idle. The control ends every operation within its
// own time limits; this only guards against one that never does.
constexpr int kIdleLimitMs = 30 * 60 * 1000;

QString quot(const QString& text) { return '"' + text + '"'; }

// An error raised by a step of a command; shown is true when the control's OnError has
// already told the user.
struct StepError {
  int number;
  QString description;
  bool shown = false;
};

// The HELP reply's words that name commands: 3 or 4 characters, not a number, upper case.
QStringList commandWords(const QStringList& tokens) {
  QStringList words;
  for (const QString& t : tokens) {
    bool numeric = false;
    t.toDouble(&numeric);
    if ((t.size() == 3 || t.size() == 4) && !numeric && t == t.toUpper()) words << t;
  }
  return words;
}

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The names of a question or a failure message: up to ten lines, then how many more.
QString boundedLines(const QStringList& lines) { return ui::BoundedList(lines, 10, "\n"); }

QString counted(qsizetype n, const QString& noun) {
  return QString::number(n) + " " + noun + (n == 1 ? "" : "s");
}

// How deep a download walks into folders, and how many files it fetches at most.
constexpr int kDownloadDepth = 16;
constexpr qsizetype kDownloadFiles = 10000;

QString joined(const QString& folder, const QString& name) {
  return folder + (folder.endsWith('/') ? "" : "/") + name;
}

// Whether an MLST reply's facts say the entry is a file. The facts end at the first space of
// their line; the entry's name after it is not read.
bool factsSayFile(const QString& reply) {
  for (const QString& line : reply.split(QRegularExpression("[\r\n]+"))) {
    for (const QString& fact : line.trimmed().section(' ', 0, 0).split(';'))
      if (fact.compare("type=file", Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A listing that is the server's refusal ("ls: pics: Permission denied"): one line that says so.
// A listing of several entries is never one, even when an entry is named so.
bool isRefusal(const QString& listing) {
  const QStringView text = QStringView(listing).trimmed();
  return !text.contains(u'\n') && text.contains(u"Permission denied", Qt::CaseInsensitive);
}

}  // namespace

FtpExplorer::FtpExplorer(upload::FtpClient& client, ui::DialogServices& dialogs, QObject* parent)
    : QObject(parent),
      ftp_(client),
      client_(&client),
      dialogs_(dialogs),
      model_(std::make_unique<RemoteModel>()),
      strings_(std::make_unique<StringLibrary>()) {
  model_->setStoreDirs(false);
  client_->setTransferOption(false);
  ftp_.setExplorerOption(true);
  listenTo(ftp_);
}

void FtpExplorer::listenTo(upload::RemoteControl& control) {
  connect(&control, &upload::RemoteControl::OnResponse, this, &FtpExplorer::onResponse);
  connect(&control, &upload::RemoteControl::OnConnect, this, &FtpExplorer::onConnect);
  connect(&control, &upload::RemoteControl::OnError, this, &FtpExplorer::onError);
  connect(&control, &upload::RemoteControl::OnNotice, this, &FtpExplorer::SetStatus);
  connect(&control, &upload::RemoteControl::OnProgress, this, &FtpExplorer::onProgress);
  connect(&control, &upload::RemoteControl::OnDirList, this, &FtpExplorer::onDirList);
}

void FtpExplorer::setSftpControl(upload::SftpControl& control) {
  sftp_ = &control;
  control.setTransferOption(false);
  listenTo(control);
}

bool FtpExplorer::setSecurity(upload::FtpSecurity security) {
  if (client_->Connected() || working()) return false;
  client_ = security == upload::FtpSecurity::Sftp && sftp_ ? static_cast<upload::RemoteControl*>(sftp_) : &ftp_;
  client_->setSecurity(security);
  return true;
}

bool FtpExplorer::overSftp() const { return sftp_ && client_ == sftp_; }

FtpExplorer::~FtpExplorer() = default;

bool FtpExplorer::connected() const { return client_->Connected(); }

template <class Done>
bool FtpExplorer::waitUntil(Done done, int timeMs) {
  const QDeadlineTimer deadline(timeMs);
  QEventLoop loop;
  QTimer tick;
  connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(client_, &upload::RemoteControl::operationFinished, &loop, &QEventLoop::quit);
  tick.start(25);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    loop.exec();
  }
  return true;
}

void FtpExplorer::waitIdle() {
  if (!waitUntil([this] { return !client_->Busy(); }, kIdleLimitMs))
    throw StepError{upload::ftpErrTimedOut, upload::ftpErrorText(upload::ftpErrTimedOut)};
}

template <class Start>
void FtpExplorer::operate(Start start) {
  start();
  waitIdle();
  if (client_->LastOperationOk()) return;
  const int number = lastControlError_ ? lastControlError_ : upload::ftpErrCommandRefused;
  throw StepError{number, upload::ftpErrorText(number) + (lastReply_.isEmpty() ? QString() : kCrLf + lastReply_),
                  errorShown_};
}

void FtpExplorer::setRunning(bool running) {
  running_ = running;
  emit workingChanged(working());
}

// ---- the executor -----------------------------------------------------------------------------

int FtpExplorer::ExecuteFTPCmd(const QString& word, bool showErrors, const QString& argument, QString* errorText) {
  return run(word, showErrors, {argument}, errorText);
}

int FtpExplorer::run(const QString& word, bool showErrors, const QStringList& arguments, QString* errorText) {
  const QString upper = word.toUpper();
  lastFailure_.clear();
  if (upper != "ABOR" && running_) {
    SetStatus("Busy: \"" + word + "\" was not sent; wait for the running command to end or press Stop.");
    lastFailure_ = status_;
    return upload::ftpErrBusy;
  }
  static const QStringList kWithoutConnection = {"CON", "QUIT", "CLOS", "ABOR"};
  if (!kWithoutConnection.contains(upper) && !client_->Connected()) {
    SetStatus("Not connected: \"" + word + "\" was not sent. Press Connect first.");
    lastFailure_ = status_;
    return upload::ftpErrNotConnected;
  }
  if (upper == "ABOR") return execute(word, showErrors, arguments, errorText);
  setRunning(true);
  const int result = execute(word, showErrors, arguments, errorText);
  setRunning(false);
  return result;
}

int FtpExplorer::execute(const QString& word, bool showErrors, const QStringList& arguments, QString* errorText) {
  const QString upper = word.toUpper();
  const QString argument = arguments.value(0);
  const bool apart = arguments.size() == 2;
  const QString quoted = apart ? quot(arguments[0]) + "," + quot(arguments[1]) : quot(argument);
  ui::BusyPointer busy(dialogs_, ui::BusyKind::Hourglass);
  try {
    try {
      if (upper != "ABOR") waitIdle();
      SetStatus("Executing FTP: " + word + (argument.isEmpty() && !apart ? QString() : "(" + quoted + ")"));
      client_->setTransferOption(false);
      if (upper == "ABOR") {
        if (client_->Busy()) client_->AbortTransfer();
        return 0;
      }
      errorShown_ = false;
      lastControlError_ = 0;
      lastReply_.clear();
      lastRefusal_.clear();
      lastErrorText_.clear();
      act(upper, showErrors, arguments);
      waitIdle();
      closeAfterServer();
      return kCommandDone;
    } catch (const FtpError& e) {
      throw StepError{e.number(), e.description()};
    } catch (const automation::AutomationError& e) {
      throw StepError{e.number(), QString::fromStdU16String(e.description().str())};
    }
  } catch (const StepError& e) {
    QString shownArguments = quoted;
    if (!apart && (upper == "RNFR" || upper == "RETR"))
      shownArguments = quot(argument.section(kPartSeparator, 0, 0)) + "," + quot(argument.section(kPartSeparator, 1));
    // The server's own refusal says best why; else the control's error, else the step's.
    lastFailure_ = !lastRefusal_.isEmpty() ? lastRefusal_ : shown(lastErrorText_.isEmpty() ? e.description : lastErrorText_);
    const QString text = e.description + kCrLf + kCrLf + "Command: " + word + "(" + shownArguments + ")" + kCrLf + kCrLf;
    if (errorText) *errorText = text;
    if (showErrors && !e.shown) ShowError(kModuleName + ".ExecuteFTPCmd", e.number, text);
    return e.number;
  }
}

void FtpExplorer::act(const QString& upper, bool showErrors, const QStringList& arguments) {
  const QString argument = arguments.value(0);
  // The two names of RNFR and RETR: as given when the caller kept them apart, else the
  // argument's pieces around the separator.
  const auto twoParts = [&] {
    if (arguments.size() == 2) return arguments;
    const auto parts = strings_->tokens(argument, QString(kPartSeparator));
    if (!parts || parts->size() != 2)
      throw StepError{upload::ftpErrBadArgument, "The argument needs two parts separated by \"" +
                                                     QString(kPartSeparator) + "\"."};
    return *parts;
  };
  if (upper == "CON") {
    client_->Connect();
    waitIdle();
  } else if (upper == "QUIT") {
    client_->Disconnect();
  } else if (upper == "HELP") {
    help();
  } else if (upper == "CLOS") {
    if (client_->Busy()) {
      client_->AbortTransfer();
      waitIdle();
    }
    if (client_->Connected()) client_->Disconnect();
  } else if (upper == "DELE") {
    operate([&] { client_->DeleteFile(argument); });
  } else if (upper == "RMD") {
    operate([&] { client_->RemoveDir(argument); });
  } else if (upper == "MKD") {
    operate([&] { client_->MakeDir(argument); });
  } else if (upper == "LIST") {
    if (DIRSInMEM(argument)) return;
    if (overSftp()) return listEntries();
    client_->setTransferOption(false);
    listPending_ = true;
    machineListing_ ? client_->ListDirMachine(argument) : client_->ListDir(argument);
    // The listing is handled while the control ends the LIST, before Busy is seen false; a LIST
    // that ended without one (refused, broken off, timed out) must not leave the wait open.
    waitIdle();
    if (listPending_) {
      listPending_ = false;
      listingFailed("no listing arrived" + (lastReply_.isEmpty() ? QString(".") : " (" + lastReply_ + ")."));
    }
  } else if (upper == "CWD") {
    if (DIRSInMEM(argument)) return;
    try {
      operate([&] { client_->ChangeDir(argument); });
    } catch (const StepError&) {
      showServerFolder();
      throw;
    }
    execute("LIST", showErrors, {QString()}, nullptr);
  } else if (upper == "RNFR") {
    const QStringList parts = twoParts();
    operate([&] { client_->Rename(parts[0], parts[1]); });
  } else if (upper == "RETR") {
    // The local file is replaced only once every byte the server holds has come.
    const QStringList parts = twoParts();
    const qint64 told = remoteSize(parts[0]);
    const qint64 size = told >= 0 ? told : fallbackSize_;
    operate([&] { client_->GetFile(parts[0], parts[1], size); });
  } else if (upper == "STOR") {
    storeWhole();
  } else if (upper == "CDUP") {
    CDUP(showErrors);
  } else {
    dialogs_.message("This FTP Command Does not exist in ExecuteFTPCmd");
  }
}

void FtpExplorer::storeWhole() {
  const QString local = client_->LocalFile();
  const QString remote = client_->RemoteFile().isEmpty() ? fileNameOf(local) : client_->RemoteFile();
  const QString temporary = remote + upload::UploadSession::kTemporarySuffix;
  const qint64 size = QFileInfo(local).size();
  storeAnswered_ = false;
  bool onlyCopy = false;  // the old copy is gone: the temporary file is the one left
  client_->setRemoteFile(temporary);
  try {
    operate([&] { client_->PutFile(); });
    confirmSize(temporary, size);
    renameIntoPlace(temporary, remote, onlyCopy);
  } catch (...) {  // a step's error, or the control's when a step could not start
    client_->setRemoteFile(remote);
    if (storeAnswered_ && !onlyCopy) removeTemporary(temporary);
    throw;
  }
  client_->setRemoteFile(remote);
}

void FtpExplorer::confirmSize(const QString& temporary, qint64 size) {
  // Servers without SIZE are trusted on their transfer reply.
  const std::optional<qint64> stored = client_->StoredSize(temporary);
  if (stored && *stored != size)
    throw StepError{upload::ftpErrDataConnection, "The server holds " + QString::number(*stored) + " of " +
                                                      QString::number(size) + " bytes of " + quot(shown(temporary)) + "."};
}

void FtpExplorer::renameIntoPlace(const QString& temporary, const QString& remote, bool& onlyCopy) {
  renameFromCode_ = 0;
  try {
    operate([&] { client_->Rename(temporary, remote); });
  } catch (const StepError&) {
    if (renameFromCode_ != 350 || !client_->Connected()) throw;
    // The server keeps the stored file but will not rename over the old one: the old copy
    // goes only now that the new one is whole and waits beside it.
    operate([&] { client_->DeleteFile(remote); });
    onlyCopy = true;
    try {
      operate([&] { client_->Rename(temporary, remote); });
    } catch (const StepError& e) {
      throw StepError{e.number, e.description + kCrLf + "The file is kept as " + quot(shown(temporary)) + ".",
                      e.shown};
    }
  }
}

void FtpExplorer::removeTemporary(const QString& temporary) {
  if (!client_->Connected()) {
    const QString folder = client_->CurrentDir();
    if (folder.startsWith('/'))
      staleParts_.append({client_->Host(), client_->UserName(), folder + (folder.endsWith('/') ? "" : "/") + temporary});
    return;
  }
  try {
    operate([&] { client_->DeleteFile(temporary); });
  } catch (...) {
    // The temporary file stays; the failure that led here is what the user is told.
  }
}

void FtpExplorer::removeStaleParts() {
  QVector<StalePart> others;
  for (const StalePart& part : std::exchange(staleParts_, {})) {
    if (part.host == client_->Host() && part.user == client_->UserName())
      ExecuteFTPCmd("DELE", false, part.path);
    else
      others << part;
  }
  staleParts_ = others;
}

void FtpExplorer::help() {
  QString reply;
  const int code = client_->SendCommand("HELP", reply);
  if (code != 211 && code != 214 && code != 220) return;
  // Line breaks are no separators: a word that ends a line stays joined to it and is not taken.
  const auto tokens = strings_->tokens(reply, " \t\f\v");
  if (tokens) model_->setCommands(commandWords(*tokens));
}

// The server's features decide how the explorer lists (MLSD where the server lists for
// machines, else LIST) and whether names go as UTF-8: servers that default to another code page
// send and accept UTF-8 names once asked.
void FtpExplorer::readFeatures() {
  machineListing_ = false;
  if (overSftp()) return;
  try {
    QString reply;
    if (client_->SendCommand("FEAT", reply) != 211) return;
    const QStringList features = upload::featureLines(reply);
    machineListing_ = upload::listsForMachines(features);
    if (features.contains("UTF8", Qt::CaseInsensitive)) {
      QString answer;
      client_->SendCommand("OPTS UTF8 ON", answer);
    }
  } catch (const FtpError&) {
    // A server that does not answer FEAT keeps its own code page and LIST.
  }
}

// ---- connecting -------------------------------------------------------------------------------

void FtpExplorer::connectClicked(const QString& host, const QString& user, const QString& password) {
  if (refusedWhileWorking("Connect")) return;
  client_->setHost(host);
  client_->setUserName(user);
  client_->setPassword(password);
  if (ToggleConnection()) {
    model_->setRemoteHost(client_->Host());
    AfterConnect();
  }
}

bool FtpExplorer::ToggleConnection() {
  if (client_->Connected()) {
    ExecuteFTPCmd("QUIT", true);
    resetList();
    emit connectionChanged(false);
    return false;
  }
  ExecuteFTPCmd("CON", true);
  if (!client_->Connected()) {
    client_->CancelOperation();
    return false;
  }
  emit connectionChanged(true);
  return true;
}

void FtpExplorer::AfterConnect() {
  if (!client_->Connected()) return;
  setRunning(true);
  readFeatures();
  setRunning(false);
  removeStaleParts();
  // An SSH server has no command list to read.
  if (overSftp() || ExecuteFTPCmd("HELP", true) == kCommandDone) ExecuteFTPCmd("LIST", true, QString());
}

// ---- listings ---------------------------------------------------------------------------------

void FtpExplorer::onDirList(const QString& listing, bool complete, const QString&) {
  if (collecting_) {
    *collecting_ = {listing, complete, true};
    return;
  }
  if (!complete) {
    listPending_ = false;
    listingFailed("the listing was refused or cut off" + (lastReply_.isEmpty() ? QString(".") : " (" + lastReply_ + ")."));
    return;
  }
  if (isRefusal(listing)) {
    dialogs_.message("Error: " + shown(listing));
    listingFailed(QString());
    listPending_ = false;
    return;
  }
  QElapsedTimer sinceYield;
  sinceYield.start();
  try {
    ListingParser parser({[this](bool status) { onParseComplete(status); },
                          [this](const QString& prompt, const QString& title) {
                            dialogs_.message(prompt, ui::MessageIcon::Critical, ui::MessageButtons::Ok, title);
                          },
                          [&sinceYield] {
                            // Keeps the window responsive (and Stop usable) during a long parse.
                            if (sinceYield.elapsed() < kYieldEveryMs) return;
                            QCoreApplication::processEvents();
                            sinceYield.restart();
                          }});
    parser_ = &parser;
    parseStopped_ = false;
    model_->setHostType(hostType());
    model_->setCurrentPath(client_->CurrentDir());
    parser.parse(*model_, listing);
    parser_ = nullptr;
  } catch (const automation::AutomationError& e) {
    parser_ = nullptr;
    ShowError(kModuleName + ".FTP1_OnDirList", 0, QString::fromStdU16String(e.description().str()));
  }
  // A parse that raised before its completion event must not leave the wait open either.
  listPending_ = false;
}

// The parser reports a cancelled parse as a good one; Stop's own flag tells the two apart. A
// stopped listing is not shown as the folder's content: the model keeps no part of it, and the
// list keeps what it showed.
void FtpExplorer::onParseComplete(bool status) {
  if (parseStopped_) {
    // The reason comes first, the path last: a line too long for the status bar loses the path.
    SetStatus("Listing stopped: not all entries were read. Refresh Directory lists them again: " +
              shown(model_->currentPath()));
  } else if (status) {
    PopulateListView();
  } else {
    model_->setCurrentPath(model_->prevPath());
    model_->setPrevPath(QString());
  }
  listPending_ = false;
}

bool FtpExplorer::DIRSInMEM(const QString& path) {
  try {
    if (!model_->storeDirs() || !model_->holdsFolder(path)) return false;
    model_->setCurrentPath(path);
    PopulateListView();
    return true;
  } catch (const automation::AutomationError& e) {
    ShowError(kModuleName + ".DIRSInMEM(" + path + ")", e.number(), QString::fromStdU16String(e.description().str()));
    return false;
  }
}

void FtpExplorer::PopulateListView() {
  try {
    listing_ = model_->currentListing(*strings_);
  } catch (const automation::AutomationError& e) {
    listing_ = {};
    ShowError(kModuleName + ".PopulateListView", 0, QString::fromStdU16String(e.description().str()));
  }
  emit listChanged();
}

void FtpExplorer::resetList() {
  listing_ = {};
  emit listChanged();
}

bool FtpExplorer::showServerFolder() {
  const QString serverFolder = client_->CurrentDir();
  const QString shownFolder = model_->currentPath();
  if (shownFolder.isEmpty() || serverFolder.isEmpty() || serverFolder == shownFolder) {
    if (listing_.size() == 0) PopulateListView();
    return false;
  }
  model_->setCurrentPath(serverFolder);
  PopulateListView();
  return true;
}

void FtpExplorer::listingFailed(const QString& why) {
  if (!showServerFolder()) {
    if (!why.isEmpty()) SetStatus("LIST failed: " + why);
    return;
  }
  SetStatus((why.isEmpty() ? QString("LIST failed.") : "LIST failed: " + why) + " " + shown(model_->currentPath()) +
            " is not listed: Refresh Directory lists it again.");
}

int FtpExplorer::hostType() const { return overSftp() ? upload::ftpHostUnix : client_->HostSystemType(); }

std::optional<std::vector<FolderEntry>> FtpExplorer::readEntries(QStringList& leftOut) {
  const auto entries = sftp_->ListEntries();
  if (!entries) return std::nullopt;
  std::vector<FolderEntry> kept;
  kept.reserve(entries->size());
  for (const upload::SftpEntry& entry : *entries) {
    // A name with control or format characters, or bytes that are not UTF-8, can neither be
    // shown as it is nor sent back to name the entry.
    if (upload::printable(entry.name) != entry.name || entry.name.contains(QChar::ReplacementCharacter)) {
      leftOut << shown(entry.name);
      continue;
    }
    kept.push_back({entry.name, std::max<qint64>(entry.size, 0), entry.modified, entry.folder, entry.link});
  }
  return kept;
}

void FtpExplorer::listEntries() {
  QStringList leftOut;
  const auto entries = readEntries(leftOut);
  if (!entries) return listingFailed(shown(lastErrorText_) + ".");
  model_->setHostType(hostType());
  model_->setCurrentPath(client_->CurrentDir());
  model_->setFolderEntries(*entries);
  PopulateListView();
  if (!leftOut.isEmpty())
    SetStatus(QString::number(leftOut.size()) + (leftOut.size() == 1 ? " entry was" : " entries were") +
              " left out: their names hold characters that cannot be shown.");
}

// ---- moving around ----------------------------------------------------------------------------

bool FtpExplorer::CDUP(bool showMessages) {
  try {
    const QString path = model_->currentPath();
    const HostRules host = model_->hostRules();
    if (model_->isRoot(path)) {
      if (showMessages) dialogs_.message("Already at Highest level directory");
      return false;
    }
    resetList();
    return execute("CWD", showMessages, {ParentPath(*strings_, host, path)}, nullptr) == kCommandDone;
  } catch (const automation::AutomationError& e) {
    ShowError(kModuleName + ".CDUP()", e.number(), QString::fromStdU16String(e.description().str()));
    return false;
  }
}

void FtpExplorer::openEntry(const QString& key) {
  if (key.isEmpty() || refusedWhileWorking("Open")) return;
  try {
    const auto flags = model_->attributesOf(key);
    if (!flags || !(*flags & kestrel::acIsFolder)) return;
    const HostRules host = model_->hostRules();
    const QString fullPath = key.section(QChar(kestrel::kFolderKeySeparator), 1);
    const QString target = FolderTarget(*strings_, host, fullPath);
    resetList();
    if (!DIRSInMEM(target)) ExecuteFTPCmd("CWD", true, target);
  } catch (const automation::AutomationError& e) {
    ShowError(kModuleName + ".ListView1_DblClick", e.number(), QString::fromStdU16String(e.description().str()));
  }
}

void FtpExplorer::goUp() { ExecuteFTPCmd("CDUP", true, QString()); }

void FtpExplorer::makeFolder() {
  if (refusedWhileWorking("Create Directory")) return;
  const auto name = dialogs_.input({"Enter new folder name.", "Create New Folder", "NewFolder"});
  if (!name || name->trimmed().isEmpty()) {
    SetStatus("No folder name given: nothing was created.");
    return;
  }
  ExecuteFTPCmd("MKD", true, *name);
  ExecuteFTPCmd("LIST", true, QString());
}

void FtpExplorer::setViewStyle(int style) {
  viewStyle_ = style;
  PopulateListView();
}

// ---- the pop-up menu and dropped files ---------------------------------------------------------

bool FtpExplorer::refusedWhileWorking(const QString& what) {
  if (!working()) return false;
  SetStatus("Busy: \"" + what + "\" was refused; wait for the running command to end or press Stop.");
  return true;
}

FtpExplorer::ItemResult FtpExplorer::resultOf(int code) const {
  return code == kCommandDone ? ItemResult{true, {}} : ItemResult{false, lastFailure_};
}

template <class PerItem>
int FtpExplorer::runBatch(const BatchWords& words, const QStringList& items, PerItem perItem) {
  batch_ = true;
  stopRequested_ = false;
  emit workingChanged(true);
  int done = 0;
  QStringList failures;
  for (const QString& item : items) {
    if (stopRequested_) break;
    batchLabel_ = words.progress + " " + QString::number(done + 1) + " of " + QString::number(items.size()) + ": " + item;
    SetStatus(batchLabel_);
    const ItemResult result = perItem(item);
    if (result.done) {
      ++done;
    } else if (!result.why.isEmpty() && !stopRequested_) {  // what Stop cut is no failure
      failures << "Could not " + words.failed + " " + shown(item) + ": " + result.why;
      SetStatus(failures.last());
    }
    if (!client_->Connected()) break;  // the items left would only fail the same way
  }
  const bool stopped = stopRequested_;
  batch_ = false;
  batchLabel_.clear();
  emit workingChanged(working());
  ExecuteFTPCmd("List", false, QString());
  QString summary = words.progress + (stopped ? " stopped: " : ": ") + QString::number(done) + " of " +
                    QString::number(items.size()) + " done.";
  if (!failures.isEmpty()) {
    summary += " " + failures.first();
    if (failures.size() > 1) summary += " (and " + QString::number(failures.size() - 1) + " more)";
  }
  SetStatus(summary);
  if (!failures.isEmpty())
    dialogs_.message(boundedLines(failures), ui::MessageIcon::Warning, ui::MessageButtons::Ok, words.caption);
  return done;
}

bool FtpExplorer::confirmed(const QString& caption, const QString& question, const QStringList& names) {
  QStringList lines;
  for (const QString& name : names) lines << shown(name);
  const ui::Answer answer = dialogs_.message(question + "\n\n" + boundedLines(lines), ui::MessageIcon::Question,
                                             ui::MessageButtons::YesNo, caption);
  if (answer == ui::Answer::Yes) return true;
  SetStatus(caption + " cancelled: nothing was changed.");
  return false;
}

QHash<QString, ListingRow> FtpExplorer::listedRows() const {
  QHash<QString, ListingRow> rows;
  for (int i = 0; i < listing_.size(); ++i) {
    try {
      ListingRow row = listing_.row(i);
      rows.insert(row.name, std::move(row));
    } catch (const automation::AutomationError&) {
      // An entry the model no longer has is not in the way.
    }
  }
  return rows;
}

QHash<QString, bool> FtpExplorer::listedEntries() const {
  QHash<QString, bool> entries;
  for (const ListingRow& row : listedRows()) entries.insert(row.name, row.folder);
  return entries;
}

bool FtpExplorer::fileInTheWay(const QString& name, const QHash<QString, bool>& listed) {
  const auto entry = listed.constFind(name);
  if (entry != listed.constEnd()) return !*entry;
  return serverHoldsFile(name);
}

bool FtpExplorer::serverHoldsFile(const QString& name) {
  if (running_ || !client_->Connected()) return false;
  setRunning(true);
  bool file = false;
  try {
    QString reply;
    // SIZE answers for files only.
    file = machineListing_ && !overSftp() ? client_->SendCommand("MLST " + name, reply) == 250 && factsSayFile(reply)
                           : remoteSize(name) >= 0;
  } catch (const FtpError&) {
    // A name the server cannot be asked about, or no answer: the listing decides.
  }
  setRunning(false);
  return file;
}

void FtpExplorer::deleteFiles(const QStringList& names) {
  if (names.isEmpty() || refusedWhileWorking("Delete File")) return;
  if (!confirmed("Delete File", "Delete " + counted(names.size(), "file") + "?", names)) return;
  runBatch({"Deleting", "delete", "Delete File"}, names,
           [this](const QString& name) { return resultOf(ExecuteFTPCmd("DELE", false, name)); });
}

void FtpExplorer::removeFolders(const QStringList& names) {
  if (names.isEmpty() || refusedWhileWorking("Remove Directory")) return;
  if (!confirmed("Remove Directory", "Remove " + counted(names.size(), "folder") + "?", names)) return;
  runBatch({"Removing", "remove", "Remove Directory"}, names,
           [this](const QString& name) { return resultOf(ExecuteFTPCmd("RMD", false, name)); });
}

void FtpExplorer::renameFiles(const QStringList& names) {
  if (refusedWhileWorking("Rename File")) return;
  const QHash<QString, bool> listed = listedEntries();
  runBatch({"Renaming", "rename", "Rename File"}, names, [&](const QString& name) -> ItemResult {
    const auto answer = dialogs_.input({"Enter New Name for " + name, "Rename File", name});
    if (!answer || answer->trimmed().isEmpty() || *answer == name) return {};  // nothing to send
    // A file under the new name would be replaced: only when the user says so. A change of
    // case only is not asked about the server, which may see one file under both names.
    const bool caseOnly = answer->compare(name, Qt::CaseInsensitive) == 0;
    const bool inTheWay = caseOnly ? listed.contains(*answer) && !listed.value(*answer) : fileInTheWay(*answer, listed);
    if (inTheWay && dialogs_.message(shown(*answer) + " already exists. Replace it?", ui::MessageIcon::Question,
                                     ui::MessageButtons::YesNo, "Rename File") != ui::Answer::Yes)
      return {};
    // The names go apart: either may hold the separator that a single argument splits at.
    return resultOf(run("RNFR", false, {name, *answer}, nullptr));
  });
}

void FtpExplorer::refresh() {
  if (refusedWhileWorking("Refresh Directory")) return;
  ExecuteFTPCmd("List", false, QString());
}

void FtpExplorer::dropFiles(const QStringList& localPaths) {
  if (localPaths.isEmpty() || refusedWhileWorking("Upload")) return;
  QStringList paths;
  for (QString path : localPaths) paths << path.replace("//", "/");
  // Files already on the site are replaced only when the user says so, once for the drop.
  const QHash<QString, bool> listed = listedEntries();
  QStringList inTheWay;
  for (const QString& path : paths)
    if (fileInTheWay(fileNameOf(path), listed)) inTheWay << fileNameOf(path);
  if (!inTheWay.isEmpty()) {
    QStringList lines;
    for (const QString& name : inTheWay) lines << shown(name);
    const ui::Answer answer = dialogs_.message(
        "Already on the site:\n\n" + boundedLines(lines) +
            "\n\nReplace them? Yes replaces them, No skips these and uploads the others, Cancel uploads nothing.",
        ui::MessageIcon::Question, ui::MessageButtons::YesNoCancel, "Upload");
    if (answer != ui::Answer::Yes && answer != ui::Answer::No) {
      SetStatus("Upload cancelled: nothing was sent.");
      return;
    }
    if (answer == ui::Answer::No) {
      paths.removeIf([&](const QString& path) { return inTheWay.contains(fileNameOf(path)); });
      if (paths.isEmpty()) {
        SetStatus("Nothing was uploaded: every dropped file is already on the site.");
        return;
      }
    }
  }
  runBatch({"Uploading", "upload", "Upload"}, paths, [this](const QString& path) {
    client_->setLocalFile(path);
    client_->setRemoteFile(fileNameOf(path));
    return resultOf(ExecuteFTPCmd("STOR", false, QString()));
  });
}

// ---- downloads --------------------------------------------------------------------------------

qint64 FtpExplorer::listedSize(const ListingRow& row) const {
  return row.folder || model_->hostRules().type == kestrel::VMSHType ? -1 : row.size;
}

qint64 FtpExplorer::remoteSize(const QString& name) {
  // A server without SIZE is no failure of the command that asks: its refusal is not the one
  // the command reports.
  const QString refusal = lastRefusal_;
  const auto keepRefusal = qScopeGuard([&] { lastRefusal_ = refusal; });
  if (overSftp()) return client_->StoredSize(name).value_or(-1);
  QString reply;
  client_->SendCommand("TYPE I", reply);  // some servers tell sizes in binary mode only
  if (client_->SendCommand("SIZE " + name, reply) != 213) return -1;
  bool number = false;
  const qint64 size = reply.trimmed().toLongLong(&number);
  return number && size >= 0 ? size : -1;
}

std::optional<QVector<ListingRow>> FtpExplorer::listHere(QStringList& leftOut) {
  RemoteModel folder;
  folder.setStoreDirs(false);
  folder.setRemoteHost(client_->Host());
  folder.setHostType(hostType());
  folder.setCurrentPath(client_->CurrentDir());
  if (overSftp()) {
    const auto entries = readEntries(leftOut);
    if (!entries) return std::nullopt;
    folder.setFolderEntries(*entries);
  } else if (!parseHere(folder)) {
    return std::nullopt;
  }
  const FolderListing listing = folder.currentListing(*strings_);
  QVector<ListingRow> rows;
  for (int i = 0; i < listing.size(); ++i) rows << listing.row(i);
  return rows;
}

bool FtpExplorer::parseHere(RemoteModel& folder) {
  Collected collected;
  collecting_ = &collected;
  try {
    operate([&] { machineListing_ ? client_->ListDirMachine() : client_->ListDir(); });
  } catch (...) {
    collecting_ = nullptr;
    throw;
  }
  collecting_ = nullptr;
  if (!collected.arrived || !collected.complete || isRefusal(collected.text)) return false;
  bool parsed = false;
  ListingParser parser({[&parsed](bool status) { parsed = status; },
                        [this](const QString& prompt, const QString& title) {
                          dialogs_.message(prompt, ui::MessageIcon::Critical, ui::MessageButtons::Ok, title);
                        },
                        [] {}});
  parser.parse(folder, collected.text);
  return parsed;
}

bool FtpExplorer::collectFolder(const QString& remote, const QString& relative, int depth, QVector<Fetch>& files,
                                QStringList& refused) {
  const auto tooMuch = [&] {
    SetStatus("Nothing was downloaded: the folders hold more than " + QString::number(kDownloadFiles) +
              " files or go deeper than " + QString::number(kDownloadDepth) + " levels. Download fewer at a time.");
    return false;
  };
  if (depth > kDownloadDepth) return tooMuch();
  operate([&] { client_->ChangeDir(remote); });
  const QString here = client_->CurrentDir().isEmpty() ? remote : client_->CurrentDir();
  QStringList leftOut;  // names that cannot be shown, so neither fetched
  const auto rows = listHere(leftOut);
  if (!rows) {
    SetStatus("Nothing was downloaded: " + shown(relative) + " could not be listed" +
              (lastReply_.isEmpty() ? QString(".") : " (" + lastReply_ + ")."));
    return false;
  }
  for (const QString& name : leftOut) refused << relative + "/" + name;
  for (const ListingRow& row : *rows) {
    const QString path = relative + "/" + row.name;
    if (!safeLocalName(row.name)) {
      refused << path;
    } else if (row.folder) {
      if (!collectFolder(joined(here, row.name), path, depth + 1, files, refused)) return false;
    } else {
      files << Fetch{joined(here, row.name), path, listedSize(row)};
      if (files.size() > kDownloadFiles) return tooMuch();
    }
  }
  return true;
}

void FtpExplorer::download(const QStringList& names, bool askFolder) {
  if (refusedWhileWorking("Download")) return;
  if (names.isEmpty()) {
    SetStatus("Nothing selected: select the files and folders to download.");
    return;
  }
  if (!client_->Connected()) {
    SetStatus("Not connected: nothing was downloaded. Press Connect first.");
    return;
  }
  if (askFolder || downloadFolder_.isEmpty()) {
    ui::FileRequest request;
    request.title = "Download to";
    request.initialFolder = downloadFolder_;
    const std::optional<QString> folder = dialogs_.chooseFolder(request);
    if (!folder) {
      SetStatus("Download cancelled: nothing was downloaded.");
      return;
    }
    downloadFolder_ = *folder;
  }
  const QString root = downloadFolder_;

  // What to fetch: the selected files, and all that the selected folders hold.
  const QHash<QString, ListingRow> listed = listedRows();
  const QString start = client_->CurrentDir();
  QVector<Fetch> files;
  QStringList refused;
  bool walked = true;
  setRunning(true);
  try {
    for (const QString& name : names) {
      if (!safeLocalName(name))
        refused << name;
      else if (listed.value(name).folder)
        walked = collectFolder(joined(start, name), name, 1, files, refused);
      else
        files << Fetch{name, name, listed.contains(name) ? listedSize(listed.value(name)) : -1};
      if (!walked) break;
    }
  } catch (const StepError& e) {
    SetStatus("Nothing was downloaded: " + shown(e.description));
    walked = false;
  } catch (const FtpError& e) {
    SetStatus("Nothing was downloaded: " + shown(e.description()));
    walked = false;
  } catch (const automation::AutomationError& e) {
    SetStatus("Nothing was downloaded: " + shown(QString::fromStdU16String(e.description().str())));
    walked = false;
  }
  const QString why = status_;
  try {
    // Back to the folder the list shows.
    if (client_->Connected() && client_->CurrentDir() != start) operate([&] { client_->ChangeDir(start); });
    if (!walked) SetStatus(why);
  } catch (...) {
    SetStatus(why + " The server stays in " + shown(client_->CurrentDir()) + ".");
  }
  setRunning(false);
  if (!walked) return;

  QStringList unsafe = refused, inTheWay;
  QVector<Fetch> fetches;
  for (const Fetch& file : files) {
    const std::optional<QString> target = localTarget(root, file.relative);
    if (!target) {
      unsafe << file.relative;
      continue;
    }
    if (QFileInfo::exists(*target)) inTheWay << file.relative;
    fetches << file;
  }
  if (!unsafe.isEmpty()) {
    QStringList lines;
    for (const QString& name : unsafe) lines << shown(name);
    dialogs_.message("Not downloaded: these names from the server cannot be file names in " + shown(root) + ":\n\n" +
                         boundedLines(lines),
                     ui::MessageIcon::Warning, ui::MessageButtons::Ok, "Download");
  }
  if (!inTheWay.isEmpty()) {
    QStringList lines;
    for (const QString& name : inTheWay) lines << shown(name);
    const ui::Answer answer = dialogs_.message(
        "Already in " + shown(root) + ":\n\n" + boundedLines(lines) +
            "\n\nReplace them? Yes replaces them, No skips these and downloads the others, Cancel downloads nothing.",
        ui::MessageIcon::Question, ui::MessageButtons::YesNoCancel, "Download");
    if (answer != ui::Answer::Yes && answer != ui::Answer::No) {
      SetStatus("Download cancelled: nothing was downloaded.");
      return;
    }
    if (answer == ui::Answer::No)
      fetches.removeIf([&](const Fetch& file) { return inTheWay.contains(file.relative); });
  }
  if (fetches.isEmpty()) {
    SetStatus("Nothing was downloaded.");
    return;
  }
  QHash<QString, Fetch> fetchOf;
  QStringList items;
  for (const Fetch& file : fetches) {
    fetchOf.insert(file.relative, file);
    items << file.relative;
  }
  runBatch({"Downloading", "download", "Download"}, items, [&](const QString& relative) -> ItemResult {
    QDir(root).mkpath(QFileInfo(relative).path());
    // Checked again now that its folders exist.
    const std::optional<QString> target = localTarget(root, relative);
    if (!target) return {false, "the name leads out of " + shown(root) + "."};
    const Fetch file = fetchOf.value(relative);
    fallbackSize_ = file.listedSize;
    const auto forget = qScopeGuard([this] { fallbackSize_ = -1; });
    return resultOf(run("RETR", false, {file.remote, *target}, nullptr));
  });
}

void FtpExplorer::stop() {
  stopRequested_ = true;
  if (parser_) {
    parseStopped_ = true;
    parser_->cancel();
  }
  if (client_->Busy()) ExecuteFTPCmd("ABOR", false);
}

bool FtpExplorer::unload() {
  if (working()) {
    stop();
    SetStatus("Stopping: close the window again when the running command has ended.");
    return false;
  }
  ui::BusyPointer busy(dialogs_, ui::BusyKind::Hourglass);
  if (client_->Connected()) ExecuteFTPCmd("QUIT", false);
  return true;
}

// ---- the control's events and the status bar ----------------------------------------------------

// The window paints the text at once. No events are processed here: SetStatus runs inside the
// control's own events, which must not be re-entered.
void FtpExplorer::SetStatus(const QString& text) {
  status_ = text;
  emit statusChanged(text);
}

ui::Answer FtpExplorer::ShowError(const QString& procedure, int number, const QString& text) {
  const QString what = text.isEmpty() ? QString::number(number) + kCrLf + upload::ftpErrorText(number) : text;
  return dialogs_.message(what + kCrLf + "Occurred In Module.Proc: " + procedure + kCrLf, ui::MessageIcon::Critical,
                          ui::MessageButtons::Ok, "Error");
}

void FtpExplorer::onResponse(int code, const QString& command, const QString& text) {
  lastReply_ = QString::number(code) + " " + shown(text);
  if (code >= 400 && lastRefusal_.isEmpty()) lastRefusal_ = lastReply_;
  if (command == "STOR") storeAnswered_ = true;
  if (command == "RNFR") renameFromCode_ = code;
  SetStatus(shown(text));
  if (code != 421) return;
  serverClosed_ = true;
  QTimer::singleShot(0, this, &FtpExplorer::closeAfterServer);
  listPending_ = false;
  resetList();
  emit connectionChanged(false);
  SetStatus("FTP Connection Closed");
  dialogs_.message("FTP Connection Closed - Connection Timeout.");
}

void FtpExplorer::closeAfterServer() {
  if (!serverClosed_ || client_->Busy()) return;  // the command's own end comes back here
  serverClosed_ = false;
  if (client_->Connected()) client_->Disconnect();
}

void FtpExplorer::onConnect(int result) {
  SetStatus(result == upload::ftpConnectOk ? "Connected to: " + client_->Host() : QStringLiteral("Connect FAILED!"));
}

void FtpExplorer::onError(int number, const QString& text) {
  lastControlError_ = number;
  lastErrorText_ = text;
  errorShown_ = true;
  SetStatus(shown(text));
  // A batch names every failure in its closing message.
  if (!batch_) dialogs_.message("Error: " + shown(text));
}

void FtpExplorer::onProgress(qint64, qint64 bytes, const QString&) {
  const QString progress = "Bytes Transferred: " + QString::number(bytes);
  SetStatus(batchLabel_.isEmpty() ? progress : batchLabel_ + " - " + progress);
}

}  // namespace albryn::explorer
