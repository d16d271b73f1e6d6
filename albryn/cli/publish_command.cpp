#include "publish_command.h"

#include "cache_folder.h"
#include "ftp_certificate_trust.h"
#include "ftp_client.h"
#include "ftp_settings_store.h"
#include "ftp_site_list.h"
#include "image_operations.h"
#include "keyring.h"
#include "password_prompt.h"
#include "paths.h"
#include "shown_text.h"
#include "sftp_control.h"
#include "upload_album.h"
#include "upload_session.h"

namespace albryn::cli {

namespace {

const char* const kPasswordVariable = "ALBRYN_FTP_PASSWORD";

bool IsAnonymous(const QString& user) {
  return user.compare(QStringLiteral("anonymous"), Qt::CaseInsensitive) == 0 ||
         user.compare(QStringLiteral("ftp"), Qt::CaseInsensitive) == 0;
}

// The session's input for the built album: the same fields the window's upload panel fills.
upload::UploadInput UploadInputFor(const BuiltAlbum& album, const UploadTarget& target,
                                   const PublishRequest& request) {
  upload::UploadInput input = upload::AlbumUploadInput(album.state.records, album.state, album.attributes,
                                                       album.autoSpace, request.deleteAfter);
  input.host = target.host;
  input.userName = target.userName;
  input.password = target.password;
  input.security = target.security;
  input.remoteFolder = target.remoteFolder;
  input.pagePath = album.state.indexPagePath();
  input.resizePercent = request.shrinkPercent;
  input.onlyChanged = !request.all;
  input.removed = request.deleteRemoved ? upload::UploadInput::Removed::Remove : upload::UploadInput::Removed::Keep;
  return input;
}

// Without a person to ask, only a host key already in known_hosts passes, unless the command
// asked to add a new one; either way the key is printed.
upload::SshHostKeyCheck NewHostKeyCheck(const PublishRequest& request, ConsoleReport& report) {
  return [accept = request.acceptNewHostKey, &report](const upload::SshHostKeyQuestion& question) {
    const QString key = upload::shown(question.key.type) + " " + upload::shown(question.key.fingerprint);
    if (accept)
      report.line("Adding the host key of " + upload::shown(question.host) + " to known_hosts: " + key);
    else
      report.line("albryn: the host key of " + upload::shown(question.host) + " (" + key +
                  ") is not in known_hosts; check it and run again with --accept-new-host-key");
    return accept;
  };
}

}  // namespace

std::optional<UploadTarget> ResolveTarget(const PublishRequest& request, SettingsStore& store,
                                          QString& error) {
  UploadTarget target;
  if (request.site) {
    secrets::Keyring keyring(upload::kKeyringService);
    const upload::FtpSite site = upload::FtpSiteList(store, &keyring).LoadFtpSlot(*request.site);
    if (site.host.trimmed().isEmpty()) {
      error = "saved site " + QString::number(*request.site) + " is empty";
      return std::nullopt;
    }
    target = {site.host, site.userName, site.password, site.remoteFolder, site.security, site.connections};
    // The saved password belongs to the saved user.
    if (request.user && *request.user != site.userName) target.password.clear();
  } else {
    target.host = request.host;
  }
  if (request.sftp) target.security = upload::FtpSecurity::Sftp;
  const bool sftp = target.security == upload::FtpSecurity::Sftp;
  if (request.user) target.userName = *request.user;
  if (request.folder) target.remoteFolder = *request.folder;
  if (target.userName.isEmpty())
    target.userName = sftp ? qEnvironmentVariable("USER") : QStringLiteral("anonymous");
  if (!target.password.isEmpty()) return target;
  if (qEnvironmentVariableIsSet(kPasswordVariable)) {
    target.password = qEnvironmentVariable(kPasswordVariable);
    return target;
  }
  // An SSH login is made with the user's keys when no password is given.
  if (sftp || IsAnonymous(target.userName)) return target;
  if (InputIsTerminal()) {
    if (const auto typed = PromptPassword("Password for " + target.userName + " at " + target.host + ": ")) {
      target.password = *typed;
      return target;
    }
  }
  error = "no password for " + target.userName + " at " + target.host + " (save it with the site, set " +
          kPasswordVariable + " or run on a terminal)";
  return std::nullopt;
}

int RunUpload(const BuiltAlbum& album, const UploadTarget& target, const PublishRequest& request,
              SettingsStore& store, BatchDialogServices& dialogs, ConsoleReport& report) {
  const QString scratch = CacheFolder();
  // The window's advanced FTP settings and the certificates its user trusted; nobody is asked
  // about any other certificate.
  const upload::FtpCertificateTrust trust(store, dialogs);
  upload::FtpClient ftp;
  upload::SftpControl sftp;
  upload::FtpSettings settings = upload::LoadFtpSettings(store, ftp.settings());
  settings.logFile = scratch + "/FtpLog.log";
  if (target.connections > 0) settings.connections = target.connections;
  if (request.connections) settings.connections = *request.connections;
  ftp.setSettings(settings);
  ftp.setCertificateCheck(trust.checkWithoutAsking());
  sftp.setSettings(settings);
  sftp.setHostKeyCheck(NewHostKeyCheck(request, report));
  sftp.setPassphraseCheck([](const QString& keyFile) -> std::optional<QString> {
    if (!InputIsTerminal()) return std::nullopt;
    return PromptPassword("Passphrase for " + keyFile + ": ");
  });
  upload::RemoteControl& client =
      target.security == upload::FtpSecurity::Sftp ? static_cast<upload::RemoteControl&>(sftp) : ftp;

  // The deletion question is asked only when --delete-after asked for it.
  if (request.deleteAfter) dialogs.answerQuestionsWith(ui::Answer::Yes);
  upload::UploadSession session(client, upload::UploadHooks{dialogs, ResizeImageFile, scratch});

  QString serverError;  // the last error reply or control error, for the closing line
  QObject::connect(&session, &upload::UploadSession::statusAdded, [&](const QString& added) {
    for (const QString& line : added.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      if (line.startsWith(QStringLiteral("Code:4")) || line.startsWith(QStringLiteral("Code:5")) ||
          line.startsWith(QStringLiteral("FTP Error: ")))
        serverError = line;
      // The byte counts are shown by the progress below.
      if (!line.startsWith(QStringLiteral("FileSize: "))) report.line(line);
    }
  });
  QObject::connect(&client, &upload::RemoteControl::OnProgress, [&](qint64 size, qint64 bytes, const QString&) {
    if (!session.sendingInParallel() && (report.terminal() || bytes >= size))
      report.progress("Sending " + client.RemoteFile(), bytes, size);
  });
  QObject::connect(&session, &upload::UploadSession::progressed, [&](qint64 total, qint64 sent) {
    if (report.terminal()) report.progress(QStringLiteral("Sending"), sent, total);
  });
  upload::UploadInput input = UploadInputFor(album, target, request);
  session.begin(input);

  // A store refused and then made good by a retry on a new connection is no failure; the
  // session alone knows whether every file arrived.
  if (!session.allArrived() && !session.refusedStores().isEmpty()) {
    report.line("albryn: upload failed: the server refused " + NamedList(session.refusedStores()));
    return kUploadFailed;
  }
  if (!session.allArrived()) {
    const QString alarm = dialogs.firstAlarm().isEmpty() ? dialogs.lastMessage() : dialogs.firstAlarm();
    report.line("albryn: upload failed: " + alarm +
                (serverError.isEmpty() ? QString() : " (last error: " + serverError + ")"));
    return kUploadFailed;
  }
  report.line("Published " + QString::number(input.records.size()) + " pictures to " + target.host +
              (input.remoteFolder.isEmpty() ? QStringLiteral(" (login folder)") : " " + input.remoteFolder) + ".");
  return kSucceeded;
}

}  // namespace albryn::cli
