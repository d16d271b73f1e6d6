#pragma once
// The user's trust in server certificates that the system cannot verify (self-signed, unknown
// issuer, wrong name, expired). Such a certificate is shown once with its details and the
// reason; one the user trusts is remembered for its host and port (settings section
// "trusted_certificates", the key "host:port", the value the SHA-256 fingerprint) and passes
// silently afterwards. A different certificate for a host with a remembered one is asked about
// again, with a warning that it changed.
#include "dialog_services.h"
#include "ftp_security.h"
#include "settings_store.h"

namespace albryn::upload {

class FtpCertificateTrust {
 public:
  static inline const QString kSection = QStringLiteral("trusted_certificates");
  static inline const QString kCaption = QStringLiteral("Albryn FTP Security");

  FtpCertificateTrust(SettingsStore& store, ui::DialogServices& dialogs) : store_(store), dialogs_(dialogs) {}

  // Whether to go on with the certificate (an FtpCertificateCheck).
  bool accept(const FtpCertificateQuestion& question);
  FtpCertificateCheck check() {
    return [this](const FtpCertificateQuestion& question) { return accept(question); };
  }
  // Whether the user trusted this very certificate for its host and port before.
  bool trustedBefore(const FtpCertificateQuestion& question) const;
  // The check of a run without a person to ask: only a certificate trusted before passes.
  FtpCertificateCheck checkWithoutAsking() const {
    return [this](const FtpCertificateQuestion& question) { return trustedBefore(question); };
  }

  // "AB:CD:..." over the whole certificate.
  static QString fingerprint(const QSslCertificate& certificate);
  // The settings key of a host and port.
  static QString hostKey(const QString& host, quint16 port);
  // The question's text; changed says that another certificate was trusted before.
  static QString questionText(const FtpCertificateQuestion& question, bool changed);

 private:
  SettingsStore& store_;
  ui::DialogServices& dialogs_;
};

}  // namespace albryn::upload
