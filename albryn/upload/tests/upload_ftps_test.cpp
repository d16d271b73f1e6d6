// The FTP client control's encryption: vsftpd requiring explicit TLS and session reuse on the
// data connections, a plain-only pyftpdlib, the certificate question, and time limits that
// hold during the handshake.
#include <algorithm>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtTest>

#include "ftp_certificate_trust.h"
#include "client_harness.h"
#include "ftp_test_servers.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::upload;
using namespace albryn::upload::testing;

namespace {

QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

struct Harness : ClientHarness {
  QSignalSpy errors{&client, &FtpClient::OnError};
  QSignalSpy connects{&client, &FtpClient::OnConnect};
  QSignalSpy notices{&client, &FtpClient::OnNotice};
  QSignalSpy listings{&client, &FtpClient::OnDirList};

  explicit Harness(FtpSecurity security) {
    FtpSettings limits;
    limits.connectTimeoutMs = 3000;
    limits.replyTimeoutMs = 3000;
    limits.dataStallTimeoutMs = 3000;
    client.setSettings(limits);
    client.setSecurity(security);
  }
  QString lastErrorText() const { return errors.isEmpty() ? QString() : errors.last()[1].toString(); }
  QStringList noticeTexts() const {
    QStringList texts;
    for (const auto& n : notices) texts << n[0].toString();
    return texts;
  }
};

// vsftpd requiring TLS with a self-signed certificate made for the test.
struct TlsServer {
  explicit TlsServer(const QString& folder, quint16 port = 0, const QString& certificateName = "server.pem")
      : certificate(makeCertificate(folder, certificateName, "albryn-test")),
        vsftpd(folder, 0, certificate, port) {}
  QString certificate;
  Vsftpd vsftpd;
};

#define START_TLS_SERVER(server)                                                          \
  do {                                                                                    \
    QVERIFY2(!(server).certificate.isEmpty(), "openssl could not make a certificate");    \
    if (!(server).vsftpd.running())                                                       \
      QSKIP(qPrintable("vsftpd cannot start here: " + (server).vsftpd.error()));         \
  } while (0)

}  // namespace

class FtpsTest : public QObject {
  Q_OBJECT

 private slots:
  // Puts, gets and listings over encrypted data connections, passive and active. The server
  // refuses any data connection that does not resume the control connection's TLS session and
  // any upload that does not end with a TLS shutdown.
  void transfersOverTls_data() {
    QTest::addColumn<bool>("passive");
    QTest::newRow("passive") << true;
    QTest::newRow("active") << false;
  }
  void transfersOverTls() {
    QFETCH(bool, passive);
    const QString folder = newFolder("vsftpd");
    TlsServer server(folder);
    START_TLS_SERVER(server);
    Harness h(FtpSecurity::TlsRequired);
    FtpSettings settings = h.client.settings();
    settings.passive = passive;
    h.client.setSettings(settings);
    int asked = 0;
    h.client.setCertificateCheck([&](const FtpCertificateQuestion& q) {
      ++asked;
      return q.host == "127.0.0.1" && !q.errors.isEmpty();
    });
    QVERIFY2(h.connectTo(server.vsftpd.address(), "anonymous", "x@example.org"), qPrintable(h.lastErrorText()));
    QCOMPARE(asked, 1);
    QVERIFY(h.client.Encrypted());
    QVERIFY(h.client.DataEncrypted());
    QVERIFY(h.noticeTexts().join('\n').contains("The connection is encrypted (TLS"));

    const QByteArray big = randomBytes(3 * 1024 * 1024 + 17, 7);
    const QString local = folder + "/big.bin";
    writeFile(local, big);
    // An empty file is all sent at once: its data connection may close only after the
    // handshake, with a TLS shutdown.
    writeFile(folder + "/empty.bin", "");
    QVERIFY(h.run([&] { h.client.ChangeDir("/pub"); }));
    for (const QString name : {"big.bin", "again.bin", "empty.bin"}) {
      const bool empty = name == "empty.bin";
      h.client.setLocalFile(empty ? folder + "/empty.bin" : local);
      h.client.setRemoteFile(name);
      QVERIFY2(h.run([&] { h.client.PutFile(); }), qPrintable(h.lastErrorText()));
      QVERIFY(QFileInfo::exists(server.vsftpd.upload() + "/" + name));
      QCOMPARE(readFile(server.vsftpd.upload() + "/" + name), empty ? QByteArray("") : big);
    }
    const QString fetched = folder + "/fetched.bin";
    QVERIFY2(h.run([&] { h.client.GetFile("big.bin", fetched); }), qPrintable(h.lastErrorText()));
    QCOMPARE(readFile(fetched), big);
    QVERIFY2(h.run([&] { h.client.ListDir(); }), qPrintable(h.lastErrorText()));
    QCOMPARE(h.listings.size(), 1);
    const QString listing = h.listings[0][0].toString();
    QVERIFY(listing.contains("big.bin") && listing.contains("again.bin"));
    QVERIFY(h.errors.isEmpty());
    QCOMPARE(server.vsftpd.commands().mid(0, 4), QStringList({"AUTH TLS", "USER anonymous", "PBSZ 0", "PROT P"}));
  }

  // A server that does not offer TLS: a site that requires it is left before the login; one
  // that takes TLS if available goes on in plain text and says so.
  void plainServer_data() {
    QTest::addColumn<int>("security");
    QTest::newRow("required") << int(FtpSecurity::TlsRequired);
    QTest::newRow("if available") << int(FtpSecurity::TlsIfAvailable);
  }
  void plainServer() {
    QFETCH(int, security);
    const QString folder = newFolder("py");
    PyFtpServer server(folder, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Harness h{FtpSecurity(security)};
    const bool connected = h.connectTo(server.address(), "ann", "s3cret");
    const QStringList sent = server.commands();
    if (FtpSecurity(security) == FtpSecurity::TlsRequired) {
      QVERIFY(!connected);
      QCOMPARE(h.connects.size(), 1);
      QCOMPARE(h.connects[0][0].toInt(), int(ftpErrSecurity));
      QCOMPARE(h.lastErrorText(), "The server does not offer encryption (TLS), and this site requires it.");
      QCOMPARE(sent.filter(QRegularExpression("^(USER|PASS)")), QStringList());
      QCOMPARE(sent.first(), "AUTH TLS");
      return;
    }
    QVERIFY(connected);
    QVERIFY(!h.client.Encrypted());
    QVERIFY(h.noticeTexts().join('\n').contains("this connection is NOT encrypted"));
    const QString local = newFolder("local") + "/plain.txt";
    writeFile(local, "plain text\n");
    h.client.setLocalFile(local);
    h.client.setRemoteFile("plain.txt");
    QVERIFY(h.run([&] { h.client.PutFile(); }));
    QCOMPARE(readFile(folder + "/plain.txt"), QByteArray("plain text\n"));
    QCOMPARE(sent.mid(0, 3), QStringList({"AUTH TLS", "USER ann", "PASS ****"}));
  }

  // pyftpdlib with TLS, which closes TLS data connections its own way and, in active mode,
  // connects to the client as soon as it is told the port, long before the transfer command;
  // and refusing to protect data connections (PROT P): a site that requires TLS is left, one
  // that takes TLS if available moves its files in plain text and says so.
  void pyftpdlibWithTls_data() {
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("refuseProt");
    QTest::addColumn<bool>("passive");
    QTest::newRow("protected, passive") << int(FtpSecurity::TlsRequired) << false << true;
    QTest::newRow("protected, active") << int(FtpSecurity::TlsRequired) << false << false;
    QTest::newRow("PROT refused, required") << int(FtpSecurity::TlsRequired) << true << true;
    QTest::newRow("PROT refused, if available") << int(FtpSecurity::TlsIfAvailable) << true << true;
  }
  void pyftpdlibWithTls() {
    QFETCH(int, security);
    QFETCH(bool, refuseProt);
    QFETCH(bool, passive);
    const QString folder = newFolder("pytls");
    const QString certificate = makeCertificate(folder, "server.pem", "albryn-test");
    QVERIFY(!certificate.isEmpty());
    QDir(folder).mkdir("root");
    QDir(folder).mkdir("fetched");
    const QMap<QString, QByteArray> files{{"big.bin", randomBytes(3 * 1024 * 1024 + 5, 9)},
                                          {"small.bin", randomBytes(300 * 1024 + 3, 10)},
                                          {"empty.bin", QByteArray("")}};
    QStringList args{"--tls", certificate};
    if (refuseProt) args << "--refuse-verb" << "PROT:534 Protection level refused.";
    PyFtpServer server(folder + "/root", "ann", "s3cret", args);
    QVERIFY2(server.running(), qPrintable(server.error()));
    Harness h{FtpSecurity(security)};
    FtpSettings settings = h.client.settings();
    settings.passive = passive;
    h.client.setSettings(settings);
    h.client.setCertificateCheck([&](const FtpCertificateQuestion& q) { return certificateIs(q.certificate, certificate); });
    const bool connected = h.connectTo(server.address(), "ann", "s3cret");
    QCOMPARE(server.commands().mid(0, 5), QStringList({"AUTH TLS", "USER ann", "PASS ****", "PBSZ 0", "PROT P"}));
    if (refuseProt && FtpSecurity(security) == FtpSecurity::TlsRequired) {
      QVERIFY(!connected);
      QCOMPARE(h.connects[0][0].toInt(), int(ftpErrSecurity));
      QCOMPARE(h.lastErrorText(), "The server does not encrypt data connections (534 Protection level refused.), "
                                  "and this site requires it.");
      return;
    }
    QVERIFY2(connected, qPrintable(h.lastErrorText()));
    QVERIFY(h.client.Encrypted());
    QCOMPARE(h.client.DataEncrypted(), !refuseProt);
    QCOMPARE(h.noticeTexts().join('\n').contains("files and listings travel in plain text"), refuseProt);
    for (auto file = files.begin(); file != files.end(); ++file) {
      writeFile(folder + "/" + file.key(), file.value());
      h.client.setLocalFile(folder + "/" + file.key());
      h.client.setRemoteFile(file.key());
      QVERIFY2(h.run([&] { h.client.PutFile(); }), qPrintable(file.key() + ": " + h.lastErrorText()));
      QCOMPARE(readFile(folder + "/root/" + file.key()), file.value());
    }
    for (auto file = files.begin(); file != files.end(); ++file) {
      const QString fetched = folder + "/fetched/" + file.key();
      QVERIFY2(h.run([&] { h.client.GetFile(file.key(), fetched); }), qPrintable(file.key() + ": " + h.lastErrorText()));
      QCOMPARE(readFile(fetched), file.value());
    }
    QVERIFY2(h.run([&] { h.client.ListDir(); }), qPrintable(h.lastErrorText()));
    for (const QString& name : files.keys()) QVERIFY(h.listings.last()[0].toString().contains(name));
    QVERIFY(h.errors.isEmpty());
  }

  // A server that takes PROT P but leaves the data connections unencrypted and calls every
  // transfer complete: nothing that came in plain text counts, not even an empty file or an
  // empty listing, the local file is kept, and each failure ends at the server's reply rather
  // than at the reply limit, which would cost the connection.
  void unencryptedDataConnection_data() {
    QTest::addColumn<bool>("passive");
    QTest::newRow("passive") << true;
    QTest::newRow("active") << false;
  }
  void unencryptedDataConnection() {
    QFETCH(bool, passive);
    const QString folder = newFolder("plaindata");
    const QString certificate = makeCertificate(folder, "server.pem", "albryn-test");
    QVERIFY(!certificate.isEmpty());
    QDir(folder).mkpath("root/sub");
    writeFile(folder + "/root/empty.bin", "");
    writeFile(folder + "/root/seen.bin", randomBytes(64 * 1024, 11));
    PyFtpServer server(folder + "/root", "ann", "s3cret", {"--tls", certificate, "--plain-data"});
    QVERIFY2(server.running(), qPrintable(server.error()));
    Harness h(FtpSecurity::TlsRequired);
    FtpSettings settings = h.client.settings();
    settings.passive = passive;
    h.client.setSettings(settings);
    h.client.setCertificateCheck([&](const FtpCertificateQuestion& q) { return certificateIs(q.certificate, certificate); });
    QVERIFY2(h.connectTo(server.address(), "ann", "s3cret"), qPrintable(h.lastErrorText()));
    QVERIFY(h.client.DataEncrypted());
    const QString local = folder + "/local.bin";
    for (const QString name : {"empty.bin", "seen.bin"}) {
      writeFile(local, "kept");
      const qsizetype errorsBefore = h.errors.size();
      QVERIFY2(!h.run([&] { h.client.GetFile(name, local); }), qPrintable(name));
      QCOMPARE(h.errors.size(), errorsBefore + 1);
      QCOMPARE(h.errors.last()[0].toInt(), int(ftpErrDataConnection));
      if (name == "empty.bin") QCOMPARE(h.lastErrorText(), "The data connection closed before it was encrypted.");
      QCOMPARE(readFile(local), QByteArray("kept"));
      QVERIFY2(h.client.Connected(), qPrintable(name));
    }
    QVERIFY(!h.run([&] { h.client.ListDir("sub"); }));
    QCOMPARE(h.listings.size(), 1);
    QCOMPARE(h.listings[0][1].toBool(), false);
    QCOMPARE(h.lastErrorText(), "The data connection closed before it was encrypted.");
    QVERIFY(h.client.Connected());
  }

  // A put whose server breaks it off over TLS ends as soon as the server has said so or closed,
  // never at the reply limit (which would cost the connection): after an abort (426) the
  // connection stays usable, after a close it is reported lost.
  void serverBreaksOffPut_data() {
    QTest::addColumn<bool>("passive");
    QTest::addColumn<QString>("how");
    for (const bool passive : {true, false})
      for (const QString how : {"abort", "close"})
        QTest::newRow(qPrintable(QString(passive ? "passive, " : "active, ") + how)) << passive << how;
  }
  void serverBreaksOffPut() {
    QFETCH(bool, passive);
    QFETCH(QString, how);
    const QString folder = newFolder("tlscut");
    const QString certificate = makeCertificate(folder, "server.pem", "albryn-test");
    QVERIFY(!certificate.isEmpty());
    QDir(folder).mkdir("root");
    writeFile(folder + "/big.bin", randomBytes(3 * 1024 * 1024, 12));
    PyFtpServer server(folder + "/root", "ann", "s3cret", {"--tls", certificate, "--cut", "1:" + how});
    QVERIFY2(server.running(), qPrintable(server.error()));
    Harness h(FtpSecurity::TlsRequired);
    FtpSettings settings = h.client.settings();
    settings.passive = passive;
    settings.replyTimeoutMs = 15000;
    h.client.setSettings(settings);
    h.client.setCertificateCheck([&](const FtpCertificateQuestion& q) { return certificateIs(q.certificate, certificate); });
    QVERIFY2(h.connectTo(server.address(), "ann", "s3cret"), qPrintable(h.lastErrorText()));
    h.client.setLocalFile(folder + "/big.bin");
    h.client.setRemoteFile("big.bin");
    QVERIFY(!h.run([&] { h.client.PutFile(); }));
    for (const auto& error : h.errors) QVERIFY2(error[0].toInt() != int(ftpErrTimedOut), qPrintable(error[1].toString()));
    QCOMPARE(h.client.Connected(), how == "abort");
    if (how == "close") {
      const bool lost = std::any_of(h.errors.begin(), h.errors.end(),
                                    [](const auto& error) { return error[0].toInt() == int(ftpErrConnectionLost); });
      QVERIFY2(lost, "the closed connection was not reported as lost");
    }
    if (how == "close") return;
    QString reply;
    QCOMPARE(h.client.SendCommand("NOOP", reply), 200);
  }

  // The certificate question through the dialog services: refused closes the connection with
  // nothing sent after AUTH TLS; trusted is remembered for the host and port; another
  // certificate on the same host and port is asked about again, with a warning.
  void trustPrompt() {
    const QString folder = newFolder("trust");
    albryn::SettingsStore store(folder + "/settings.ini");
    albryn::ui::ScriptedDialogServices dialogs;
    FtpCertificateTrust trust(store, dialogs);
    std::optional<TlsServer> server(std::in_place, folder);
    START_TLS_SERVER(*server);
    const quint16 port = server->vsftpd.port();
    const QString key = "127.0.0.1:" + QString::number(port);
    // One control throughout: a refused certificate leaves it ready for the next connection.
    Harness h(FtpSecurity::TlsRequired);
    h.client.setCertificateCheck(trust.check());
    const auto connectAgain = [&] { return h.connectTo(server->vsftpd.address(), "anonymous", "x@example.org"); };

    dialogs.queueAnswer(albryn::ui::Answer::No);
    QVERIFY(!connectAgain());
    QCOMPARE(h.connects.last()[0].toInt(), int(ftpErrSecurity));
    QVERIFY(h.lastErrorText().startsWith("The certificate of " + key + " was not accepted; the connection was closed."));
    QCOMPARE(dialogs.messages().size(), 1);
    const albryn::ui::Message question = dialogs.messages()[0];
    QCOMPARE(question.caption, FtpCertificateTrust::kCaption);
    QCOMPARE(question.buttons, albryn::ui::MessageButtons::YesNo);
    const QString print = FtpCertificateTrust::fingerprint(QSslCertificate::fromPath(server->certificate)[0]);
    for (const QString& part : {key, QString("Subject: albryn-test"), QString("Issuer: albryn-test"),
                                "SHA-256 fingerprint: " + print, QString("self-signed")})
      QVERIFY2(question.text.contains(part, Qt::CaseInsensitive), qPrintable(part + " missing in " + question.text));
    QVERIFY(!question.text.contains("CHANGED"));
    QTRY_COMPARE(server->vsftpd.commands(), QStringList{"AUTH TLS"});
    QCOMPARE(store.find(FtpCertificateTrust::kSection, key), std::nullopt);

    dialogs.queueAnswer(albryn::ui::Answer::Yes);
    QVERIFY2(connectAgain(), qPrintable(h.lastErrorText()));
    QCOMPARE(store.find(FtpCertificateTrust::kSection, key), print);
    QVERIFY(h.run([&] { h.client.ListDir(); }));
    QVERIFY2(connectAgain(), qPrintable(h.lastErrorText()));
    QCOMPARE(dialogs.messages().size(), 2);  // the remembered certificate passed silently

    h.client.Disconnect();
    server.reset();
    server.emplace(folder, port, "other.pem");
    START_TLS_SERVER(*server);
    dialogs.queueAnswer(albryn::ui::Answer::No);
    QVERIFY(!connectAgain());
    QCOMPARE(dialogs.messages().size(), 3);
    QVERIFY(dialogs.messages()[2].text.startsWith("WARNING: the certificate of " + key + " has CHANGED"));
    QCOMPARE(store.find(FtpCertificateTrust::kSection, key), print);
    QVERIFY(dialogs.unexpected().isEmpty());
  }

  // A certificate that verifies against the authorities and matches the host passes without a
  // question; the same certificate reached under another name is asked about.
  void verifiedCertificatePassesSilently() {
    const QString folder = newFolder("verified");
    TlsServer server(folder);
    START_TLS_SERVER(server);
    const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = system;
    trusting.addCaCertificates(server.certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(system); });
    for (const QString& host : {QString("127.0.0.1"), QString("localhost")}) {
      Harness h(FtpSecurity::TlsRequired);
      QList<QSslError::SslError> asked;
      h.client.setCertificateCheck([&](const FtpCertificateQuestion& q) {
        for (const QSslError& e : q.errors) asked << e.error();
        return true;
      });
      QVERIFY2(h.connectTo(host + ":" + QString::number(server.vsftpd.port()), "anonymous", "x"),
               qPrintable(h.lastErrorText()));
      QCOMPARE(asked, host == "localhost" ? QList<QSslError::SslError>{QSslError::HostNameMismatch}
                                          : QList<QSslError::SslError>{});
    }
  }

  // The connect limit is paused while the user is asked about the certificate, and it holds
  // for a handshake the server never answers.
  void handshakeTimeLimits() {
    const QString folder = newFolder("limits");
    TlsServer server(folder);
    START_TLS_SERVER(server);
    Harness slowUser(FtpSecurity::TlsRequired);
    FtpSettings settings = slowUser.client.settings();
    settings.connectTimeoutMs = 300;
    slowUser.client.setSettings(settings);
    slowUser.client.setCertificateCheck([](const FtpCertificateQuestion&) {
      QTest::qWait(900);  // a user reading the question
      return true;
    });
    QVERIFY2(slowUser.connectTo(server.vsftpd.address(), "anonymous", "x"), qPrintable(slowUser.lastErrorText()));

    ScriptedFtpServer silent("220 Hello\r\n", [](const QString& verb, const QString&) {
      return QByteArray(verb == "AUTH" ? "234 Go ahead.\r\n" : "");  // then silence
    });
    Harness h(FtpSecurity::TlsIfAvailable);
    h.client.setSettings(settings);
    QVERIFY(!h.connectTo(silent.address(), "ann", "pw"));
    QCOMPARE(h.connects[0][0].toInt(), int(ftpErrTimedOut));
    QCOMPARE(h.lastErrorText(), "No encrypted connection to " + silent.address() + " within the time limit.");
    QCOMPARE(silent.commands().first(), "AUTH TLS");  // then the handshake's bytes
    QCOMPARE(silent.commands().filter(QRegularExpression("^(USER|PASS)")), QStringList());
  }
};

QTEST_GUILESS_MAIN(FtpsTest)
#include "upload_ftps_test.moc"
