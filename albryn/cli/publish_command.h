#pragma once
// "albryn publish": the build, then one run of the upload session (the one behind the window's
// "&Begin FTP Upload") against a saved site or the host named on the command line.
#include <optional>

#include "build_command.h"
#include "ftp_security.h"
#include "settings_store.h"

namespace albryn::cli {

// Where the album goes, how to log in and whether to encrypt (the saved site's choice, else
// "TLS if available").
struct UploadTarget {
  QString host, userName, password, remoteFolder;
  upload::FtpSecurity security = upload::kDefaultFtpSecurity;
  int connections = 0;  // the saved site's simultaneous transfers; 0: the advanced settings'
};

// The target of request: saved site N with the given user and folder in place of its own, or
// the given host. The password comes from the saved site, else ALBRYN_FTP_PASSWORD, else a
// prompt when a terminal is attached; an anonymous login needs none. Nothing, with the reason
// in error, when there is no usable site or password.
std::optional<UploadTarget> ResolveTarget(const PublishRequest& request, SettingsStore& store,
                                          QString& error);

// Sends the built album with the FTP settings and trusted certificates kept in store; returns
// kSucceeded only when every file arrived, else kUploadFailed with the failure named.
int RunUpload(const BuiltAlbum& album, const UploadTarget& target, const PublishRequest& request,
              SettingsStore& store, BatchDialogServices& dialogs, ConsoleReport& report);

}  // namespace albryn::cli
