#pragma once
// The adjustable settings of one FTP client control. They live as long as the control and are
// not saved.
#include <QString>
#include <QtGlobal>

namespace albryn::upload {

inline constexpr int kMaxConnections = 8;
inline constexpr int kDefaultConnections = 3;

struct FtpSettings {
  // Passive data connections (EPSV, then PASV); off: this side listens (PORT or EPRT).
  bool passive = true;
  // The port used when the host text names none.
  quint16 port = 21;
  // Time limits in milliseconds: reaching the server, each reply, and a data connection that
  // opens or moves no bytes for this long.
  int connectTimeoutMs = 30000;
  int replyTimeoutMs = 60000;
  int dataStallTimeoutMs = 60000;
  // The largest listing a ListDir keeps; a server that sends more fails the listing.
  qint64 listingLimitBytes = qint64(256) * 1024 * 1024;
  // Files sent at once, each over a connection of its own (1 to kMaxConnections); the user's
  // saved settings start at kDefaultConnections.
  int connections = 1;
  // SFTP sites: the folder of known_hosts and the user's SSH keys; empty is ~/.ssh.
  QString sshFolder;
  // The protocol log (see ftp_log.h); empty keeps none.
  QString logFile;
};

}  // namespace albryn::upload
