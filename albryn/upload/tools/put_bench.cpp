// The upload benchmark's driver. "panel" presses Begin on the upload panel, as the user does:
// a whole upload session (each file stored under a temporary name, its size checked with SIZE,
// renamed into place) with its status box on screen, PAGE as the album's page and each FILE as
// a picture; "control" sends the files with the FTP client control alone, one STOR each under
// its own name; "sftp-panel" is "panel" for a site whose encryption box says SFTP (SSH), with
// the keys and known_hosts of ~/.ssh. Prints the seconds the upload took, from pressing Begin or connecting to the end
// (the program's own start-up, with a window system and its fonts for the panel, is not part of it).
// Usage: upload_put_bench panel|sftp-panel HOST[:PORT] USER PASSWORD REMOTE_FOLDER PAGE FILE...
//        upload_put_bench control HOST[:PORT] USER PASSWORD REMOTE_FOLDER FILE...
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "frame_ftp_upload.h"
#include "ftp_client.h"
#include "image_operations.h"
#include "image_records.h"
#include "paths.h"
#include "scripted_dialog_services.h"
#include "settings_store.h"
#include "upload_session.h"

using namespace albryn;
using namespace albryn::upload;

namespace {

void printSecondsSince(const QElapsedTimer& clock) {
  std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
}

bool waitWhileBusy(FtpClient& client) {
  while (client.Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return client.LastOperationOk();
}

int sendWithControl(FtpClient& client, const QStringList& args) {
  QElapsedTimer clock;
  clock.start();
  client.setHost(args[0]);
  client.setUserName(args[1]);
  client.setPassword(args[2]);
  client.Connect();
  if (!waitWhileBusy(client) || !client.Connected()) return 1;
  client.ChangeDir(args[3]);
  if (!waitWhileBusy(client)) return 1;
  for (const QString& file : args.mid(4)) {
    client.setLocalFile(file);
    client.setRemoteFile(FileNameOf(file));
    client.PutFile();
    if (!waitWhileBusy(client)) {
      std::fprintf(stderr, "put failed: %s\n", qPrintable(file));
      return 1;
    }
  }
  client.Disconnect();
  printSecondsSince(clock);
  return 0;
}

int sendWithPanel(FtpClient& client, const QStringList& args, FtpSecurity security) {
  const QString page = args[4];
  UploadInput album;
  album.outputFolder = FolderOf(page);
  album.outputBaseName = QFileInfo(page).completeBaseName();
  for (const QString& file : args.mid(5)) {
    const QString name = FileNameOf(file);
    const QString base = name.chopped(4);
    album.records.push_back({name, FolderOf(file), base, name.right(4), base, base});
  }
  const QTemporaryDir settings;
  SettingsStore store(settings.filePath("Albryn.conf"));
  ui::ScriptedDialogServices dialogs;
  FrameFtpUpload panel(client, store, dialogs, {}, [&] { return album; });
  panel.show();
  panel.showSite({args[0], args[1], args[2], UploadSession::normalizeRemoteFolder(args[3]), page, security});
  // The site is saved already, as after an earlier upload to it: Begin then writes no settings
  // (the first upload to a new site writes its five keys, each synced to the disk).
  panel.SaveUrlList();
  QApplication::processEvents();  // the window is shown and painted, its fonts loaded
  QElapsedTimer clock;
  clock.start();
  panel.findChild<QPushButton*>("cmdBeginFtpUpload")->click();
  printSecondsSince(clock);
  for (const ui::Message& m : dialogs.messages()) std::fprintf(stderr, "%s\n", qPrintable(m.text));
  return panel.session().allArrived() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const ImageLibrary imageLibrary;  // the upload checks that each picture reads as one
  const QStringList args = app.arguments().mid(1);
  const bool sftp = !args.isEmpty() && args[0] == "sftp-panel";
  const bool panel = sftp || (!args.isEmpty() && args[0] == "panel");
  if (args.size() < (panel ? 7 : 6) || (!panel && args[0] != "control")) {
    std::fprintf(stderr,
                 "usage: upload_put_bench panel|sftp-panel HOST[:PORT] USER PASSWORD REMOTE_FOLDER PAGE FILE...\n"
                 "       upload_put_bench control HOST[:PORT] USER PASSWORD REMOTE_FOLDER FILE...\n");
    return 2;
  }
  FtpClient client;
  QObject::connect(&client, &FtpClient::OnError, [](int number, const QString& text) {
    std::fprintf(stderr, "FTP error %d: %s\n", number, qPrintable(text));
  });
  if (panel) return sendWithPanel(client, args.mid(1), sftp ? FtpSecurity::Sftp : kDefaultFtpSecurity);
  return sendWithControl(client, args.mid(1));
}
