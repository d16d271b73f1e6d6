#include "ftp_security.h"

namespace albryn::upload {

QString ftpSecurityWord(FtpSecurity security) {
  switch (security) {
    case FtpSecurity::TlsRequired: return QStringLiteral("TlsRequired");
    case FtpSecurity::Plain: return QStringLiteral("Plain");
    case FtpSecurity::Sftp: return QStringLiteral("Sftp");
    case FtpSecurity::TlsIfAvailable: break;
  }
  return QStringLiteral("TlsIfAvailable");
}

std::optional<FtpSecurity> ftpSecurityFromWord(const QString& word) {
  for (FtpSecurity security : kFtpSecurityChoices)
    if (word.trimmed().compare(ftpSecurityWord(security), Qt::CaseInsensitive) == 0) return security;
  return std::nullopt;
}

QString ftpSecurityCaption(FtpSecurity security) {
  switch (security) {
    case FtpSecurity::TlsRequired: return QStringLiteral("TLS required");
    case FtpSecurity::Plain: return QStringLiteral("Plain (no encryption)");
    case FtpSecurity::Sftp: return QStringLiteral("SFTP (SSH)");
    case FtpSecurity::TlsIfAvailable: break;
  }
  return QStringLiteral("TLS if available");
}

QString ftpSecurityToolTip() {
  return QStringLiteral(
      "Encryption of the connection to this site (FTPS, explicit TLS).\n"
      "TLS if available: encrypts when the server offers it, else connects in plain text.\n"
      "TLS required: connects only when the server offers encryption; the password is never sent "
      "in plain text.\n"
      "Plain (no encryption): the password and the files travel unencrypted.\n"
      "SFTP (SSH): the site is reached over SSH on port 22 unless the host names another; "
      "your SSH keys and known hosts in ~/.ssh are used.");
}

}  // namespace albryn::upload
