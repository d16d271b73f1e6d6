#include "ftp_certificate_trust.h"

#include <QCryptographicHash>

#include "shown_text.h"

namespace albryn::upload {

namespace {

// Certificate fields come from the server: each is shown on one line of bounded length.
QString nameOf(const QSslCertificate& certificate, bool issuer) {
  const QString name = issuer ? certificate.issuerDisplayName() : certificate.subjectDisplayName();
  return shown(name.isEmpty() ? QStringLiteral("(none)") : name);
}

}  // namespace

QString FtpCertificateTrust::fingerprint(const QSslCertificate& certificate) {
  const QByteArray digest = certificate.digest(QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toHex(':').toUpper());
}

QString FtpCertificateTrust::hostKey(const QString& host, quint16 port) {
  return host.toLower() + ":" + QString::number(port);
}

QString FtpCertificateTrust::questionText(const FtpCertificateQuestion& question, bool changed) {
  const QSslCertificate& c = question.certificate;
  QStringList reasons;
  for (const QSslError& error : question.errors)
    if (!reasons.contains(error.errorString())) reasons << shown(error.errorString());
  QString text;
  if (changed)
    text += "WARNING: the certificate of " + hostKey(question.host, question.port) +
            " has CHANGED since you trusted it. Someone may be intercepting the connection.\r\n\r\n";
  text += "The certificate of the FTP server " + hostKey(question.host, question.port) +
          " cannot be verified: " + reasons.join("; ") + "\r\n\r\n";
  text += "Subject: " + nameOf(c, false) + "\r\n";
  text += "Issuer: " + nameOf(c, true) + "\r\n";
  text += "Valid from " + c.effectiveDate().toString(Qt::ISODate) + " to " +
          c.expiryDate().toString(Qt::ISODate) + "\r\n";
  text += "SHA-256 fingerprint: " + fingerprint(c) + "\r\n\r\n";
  text += "Trust this certificate for this host? Answer Yes only if the fingerprint is that of your server.";
  return text;
}

bool FtpCertificateTrust::trustedBefore(const FtpCertificateQuestion& question) const {
  const auto remembered = store_.find(kSection, hostKey(question.host, question.port));
  return remembered && *remembered == fingerprint(question.certificate);
}

bool FtpCertificateTrust::accept(const FtpCertificateQuestion& question) {
  if (trustedBefore(question)) return true;
  const QString key = hostKey(question.host, question.port);
  const QString print = fingerprint(question.certificate);
  const auto remembered = store_.find(kSection, key);
  const bool changed = remembered && !remembered->isEmpty();
  const ui::Answer answer = dialogs_.message(
      {questionText(question, changed), kCaption, ui::MessageIcon::Warning, ui::MessageButtons::YesNo});
  if (answer != ui::Answer::Yes) return false;
  store_.write(kSection, key, print);
  return true;
}

}  // namespace albryn::upload
