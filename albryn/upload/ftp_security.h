#pragma once
// Whether an FTP connection is encrypted (explicit TLS: AUTH TLS, then PBSZ 0 and PROT P), and
// how a certificate that the system cannot verify is put to the user.
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <functional>
#include <optional>

namespace albryn::upload {

enum class FtpSecurity {
  // AUTH TLS is tried; a server that refuses it is used in plain text, with a notice.
  TlsIfAvailable,
  // A server that refuses AUTH TLS is left before the user name or password is sent.
  TlsRequired,
  // No AUTH TLS: everything, the password too, goes in plain text.
  Plain,
  // Not FTP at all: the site is reached over SSH (SFTP), port 22 unless the host names one.
  Sftp,
};

// The default of new sites and of saved sites that have no stored choice.
inline constexpr FtpSecurity kDefaultFtpSecurity = FtpSecurity::TlsIfAvailable;

// The choices in the order the site's drop-down shows them.
inline constexpr FtpSecurity kFtpSecurityChoices[] = {FtpSecurity::TlsIfAvailable, FtpSecurity::TlsRequired,
                                                      FtpSecurity::Plain, FtpSecurity::Sftp};

// The word stored in the settings file ("TlsIfAvailable", "TlsRequired", "Plain", "Sftp").
QString ftpSecurityWord(FtpSecurity security);
// The choice a stored word names; nothing for an empty or unknown word.
std::optional<FtpSecurity> ftpSecurityFromWord(const QString& word);
// The drop-down's caption ("TLS if available", "TLS required", "Plain (no encryption)", "SFTP (SSH)").
QString ftpSecurityCaption(FtpSecurity security);
// The drop-down's tool tip.
QString ftpSecurityToolTip();

// A server certificate that did not verify against the system's authorities and the host name.
struct FtpCertificateQuestion {
  QString host;  // as connected to, without the port
  quint16 port = 0;
  QSslCertificate certificate;
  QList<QSslError> errors;
};

// Decides whether to go on with such a certificate (it may ask the user); false closes the
// connection before anything else is sent.
using FtpCertificateCheck = std::function<bool(const FtpCertificateQuestion&)>;

}  // namespace albryn::upload
