// The FTP client control against real servers on loopback (pyftpdlib and vsftpd) and against
// small scripted servers that misbehave on purpose.
#include <QDir>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <vector>

#include "client_harness.h"
#include "ftp_test_servers.h"
#include "sandbox.h"

using namespace albryn::upload;
using namespace albryn::upload::testing;

namespace {

// Turns the path that sandbox().newFolder returns into a QString for Qt's file calls.
QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

// A control with spies on its events and short time limits.
struct Harness : ClientHarness {
  // The spies are members, built after the ClientHarness base, so they watch client from the
  // start. Each one records the signal arguments in emission order, and the tests read them by
  // index.
  QSignalSpy responses{&client, &FtpClient::OnResponse};
  QSignalSpy errors{&client, &FtpClient::OnError};
  QSignalSpy connects{&client, &FtpClient::OnConnect};
  QSignalSpy progress{&client, &FtpClient::OnProgress};
  QSignalSpy listings{&client, &FtpClient::OnDirList};

  // Short limits keep failing tests quick: an unanswered command fails after 1.5 s, and a stalled
  // data connection after 1.5 s without bytes.
  Harness() {
    FtpSettings limits;
    limits.connectTimeoutMs = 3000;
    limits.replyTimeoutMs = 1500;
    limits.dataStallTimeoutMs = 1500;
    client.setSettings(limits);
  }
  // A throttled server reads in bursts, pausing about a second between them, and takes its
  // time to read what the system already acknowledged: longer limits for those tests.
  void bePatient() {
    // Starts from the current settings so that fields set earlier, such as passive or logFile, are
    // kept.
    FtpSettings patient = client.settings();
    patient.replyTimeoutMs = 10000;
    patient.dataStallTimeoutMs = 5000;
    client.setSettings(patient);
  }
  // The (code, command) pairs of every reply so far.
  QStringList replies() const {
    QStringList seen;
    // OnResponse carries the code first and the command second, so a USER answered with 331
    // becomes "USER 331". The greeting answers no command and shows as " 220".
    for (const auto& r : responses) seen << r[1].toString() + " " + QString::number(r[0].toInt());
    return seen;
  }
  // 0 when no error has been raised; otherwise the number of the latest OnError.
  int lastError() const { return errors.isEmpty() ? 0 : errors.last()[0].toInt(); }
};

}  // namespace

class FtpClientTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows shared by every test whose _data method calls this one.
  void servers_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pyftpdlib") << "pyftpdlib";
    QTest::newRow("vsftpd") << "vsftpd";
  }

  // A control given an SFTP site connects nowhere: nothing, the password least, goes out in FTP.
  void refusesAnSftpSite() {
    QTcpServer listener;
    // A listener that must never see a connection: any FTP attempt would show up as a pending one.
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    Harness h;
    h.client.setHost("127.0.0.1:" + QString::number(listener.serverPort()));
    h.client.setSecurity(FtpSecurity::Sftp);
    // The refusal comes back through OnConnect with ftpErrSecurity rather than as an exception.
    h.client.Connect();
    QVERIFY(h.connects.wait(3000));
    QCOMPARE(h.connects.last()[0].toInt(), int(ftpErrSecurity));
    QVERIFY(!h.client.Connected());
    // Checks both a connection that is already queued and one arriving within 200 ms.
    QVERIFY(!listener.hasPendingConnections() && !listener.waitForNewConnection(200));
  }

  // Login, SYST and PWD; every form of the host text.
  void connectsAndLogsIn_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("form");
    // Three forms on two servers give six rows.
    for (const char* kind : {"pyftpdlib", "vsftpd"})
      for (const char* form : {"host:port", "ftp://host:port/", "host"})
        QTest::addRow("%s %s", kind, form) << kind << form;
  }
  void connectsAndLogsIn() {
    QFETCH(QString, kind);
    QFETCH(QString, form);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    Harness h;
    QString host = form;
    host.replace("host", "127.0.0.1").replace("port", QString::number(server.port()));
    if (form == "host") {
      FtpSettings s = h.client.settings();
      s.port = server.port();
      h.client.setSettings(s);
    }
    QVERIFY(h.connectTo(host, server.user, server.password));
    QCOMPARE(h.connects.size(), 1);
    QCOMPARE(h.connects[0][0].toInt(), ftpConnectOk);
    QCOMPARE(h.client.HostSystemType(), 3);
    QCOMPARE(h.client.CurrentDir(), "/");
    // Host() gives back the text exactly as it was set, not a normalized form.
    QCOMPARE(h.client.Host(), host);
    // vsftpd takes anonymous users without a password.
    const QStringList login = kind == "vsftpd" ? QStringList{"USER 230"}
                                               : QStringList{"USER 331", "PASS 230"};
    // For pyftpdlib this is " 220", "USER 331", "PASS 230", "SYST 215", "PWD 257", in that order.
    const QStringList expected = QStringList(" 220") + login + QStringList({"SYST 215", "PWD 257"});
    QCOMPARE(h.replies(), expected);
    QVERIFY(h.errors.isEmpty());
  }

  // The protocol log: commands with the password hidden, replies and errors; an old log past
  // 1 MB is moved aside; a log that cannot be written does not disturb the control.
  void keepsAProtocolLogWithoutThePassword() {
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    const QString folder = newFolder("logs");
    const QString logFile = folder + "/FtpLog.log";
    QFile old(logFile);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 1,100,000 bytes, just over the 1 MB past which the old log is moved aside.
    old.write(QByteArray(1100000, 'x'));
    old.close();

    Harness h;
    FtpSettings logged = h.client.settings();
    logged.logFile = logFile;
    h.client.setSettings(logged);
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    // The refused CWD puts an error reply into the log as well.
    QVERIFY(!h.run([&] { h.client.ChangeDir("no-such-folder"); }));
    // The moved log keeps its full size, so it was renamed intact rather than cut.
    QCOMPARE(QFileInfo(logFile + ".old").size(), 1100000);
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // ">" marks lines sent and "<" lines received.
    for (const char* line : {"> USER ann", "> PASS ****", "< 230 ", "> SYST", "> CWD no-such-folder", "< 550 "})
      QVERIFY2(text.contains(line), line);
    QVERIFY(!text.contains(server.password));

    Harness unwritable;
    FtpSettings nowhere = unwritable.client.settings();
    // A path through a regular file cannot be created, yet the connect must still succeed.
    nowhere.logFile = logFile + "/inside-a-file/FtpLog.log";
    unwritable.client.setSettings(nowhere);
    QVERIFY(unwritable.connectTo(server.address(), server.user, server.password));
  }

  void refusedLoginFailsAndTheControlCanConnectAgain_data() { servers_data(); }
  void refusedLoginFailsAndTheControlCanConnectAgain() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    Harness h;
    FtpSettings slowRefusal = h.client.settings();
    slowRefusal.replyTimeoutMs = 10000;  // pyftpdlib waits 3 s before it refuses a password
    h.client.setSettings(slowRefusal);
    // pyftpdlib: wrong password; vsftpd: a named user on an anonymous-only server.
    const QString user = kind == "vsftpd" ? "bob" : server.user;
    // The single OnConnect carries ftpErrLoginRefused, and the same number reaches OnError.
    QVERIFY(!h.connectTo(server.address(), user, "wrong"));
    QCOMPARE(h.connects.size(), 1);
    QCOMPARE(h.connects[0][0].toInt(), int(ftpErrLoginRefused));
    QCOMPARE(h.lastError(), int(ftpErrLoginRefused));
    // Which command gets the 530 depends on the server, as described above.
    QVERIFY(h.replies().contains(kind == "vsftpd" ? "USER 530" : "PASS 530"));
    // The same control logs in with the right credentials without being rebuilt.
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    QCOMPARE(h.connects.last()[0].toInt(), ftpConnectOk);
  }

  void accountIsSentWhenGiven() {
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    Harness h;
    h.client.setExtraLogin("billing");
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    // ACCT follows the password at once and comes before SYST.
    QCOMPARE(server.commands().mid(0, 4),
             QStringList({"USER ann", "PASS ****", "ACCT billing", "SYST"}));
  }

  // A Windows server that lists in Unix style ends up with the Unix-listing Windows code.
  void windowsSystemFollowsTheListingStyle() {
    // The extra argument makes the server report a Windows system type while still listing in Unix
    // style.
    RealServer server("pyftpdlib", newFolder("server"), {"--syst", "Windows_NT"});
    START_SERVER(server);
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    QCOMPARE(h.client.HostSystemType(), 17);
    writeFile(server.path("a.txt"), "x");
    QVERIFY(h.run([&] { h.client.ListDir(); }));
    // The type taken from the SYST reply changes once a listing shows its style.
    QCOMPARE(h.client.HostSystemType(), 15);
  }

  void folderAndFileCommands_data() { servers_data(); }
  void folderAndFileCommands() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    // vsftpd rows work in pub, the folder that server.remote names for them.
    if (kind == "vsftpd") QVERIFY(h.run([&] { h.client.ChangeDir("pub"); }));
    const QString home = h.client.CurrentDir();
    QCOMPARE(home, server.remote);

    QVERIFY(h.run([&] { h.client.MakeDir("album"); }));
    QVERIFY(QFileInfo(server.path("album")).isDir());
    QVERIFY(!h.run([&] { h.client.MakeDir("album"); }));  // exists already
    QVERIFY(h.run([&] { h.client.ChangeDir("album"); }));
    QCOMPARE(h.client.CurrentDir(), QDir::cleanPath(home + "/album"));

    const QString local = QDir(newFolder("local")).absoluteFilePath("page.html");
    writeFile(local, "<html></html>");
    h.client.setLocalFile(local);
    h.client.setRemoteFile("");  // stored under the local name
    QVERIFY(h.run([&] { h.client.PutFile(); }));
    QCOMPARE(readFile(server.path("album/page.html")), QByteArray("<html></html>"));

    QVERIFY(h.run([&] { h.client.Rename("page.html", "index.html"); }));
    QVERIFY(QFile::exists(server.path("album/index.html")));
    // Renaming a missing file is a refusal, not an exception.
    QVERIFY(!h.run([&] { h.client.Rename("missing.html", "x.html"); }));
    QVERIFY(h.run([&] { h.client.DeleteFile("index.html"); }));
    QVERIFY(!QFile::exists(server.path("album/index.html")));
    // A second DELE of the same name is refused with 550, which the next check finds among the
    // replies.
    QVERIFY(!h.run([&] { h.client.DeleteFile("index.html"); }));
    QVERIFY(h.replies().contains("DELE 550"));

    QVERIFY(h.run([&] { h.client.ChangeDir(home); }));
    QCOMPARE(h.client.CurrentDir(), home);
    QVERIFY(h.run([&] { h.client.RemoveDir("album"); }));
    QVERIFY(!QFileInfo::exists(server.path("album")));
    // A failed CWD leaves CurrentDir where it was.
    QVERIFY(!h.run([&] { h.client.ChangeDir("album"); }));
    QCOMPARE(h.client.CurrentDir(), home);
    QVERIFY(h.errors.isEmpty());  // refusals are replies, not control errors
    QVERIFY(h.client.Connected());
  }

  // A file larger than any buffer arrives byte for byte, in binary mode, with progress.
  void putStreamsTheFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("passive");
    for (const char* kind : {"pyftpdlib", "vsftpd"}) {
      QTest::addRow("%s passive", kind) << kind << true;
      QTest::addRow("%s active", kind) << kind << false;
    }
  }
  void putStreamsTheFile() {
    QFETCH(QString, kind);
    QFETCH(bool, passive);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    Harness h;
    FtpSettings s = h.client.settings();
    s.passive = passive;
    h.client.setSettings(s);
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    if (kind == "vsftpd") QVERIFY(h.run([&] { h.client.ChangeDir("pub"); }));
    // 5 MiB plus 17 bytes, so the final chunk of the transfer is a partial one.
    const QByteArray bytes = randomBytes(5 * 1024 * 1024 + 17, 8);
    const QString local = QDir(newFolder("local")).absoluteFilePath("big picture.jpg");
    writeFile(local, bytes);
    h.client.setLocalFile(local);
    // The local name has a space; the remote one does not.
    h.client.setRemoteFile("big_picture.jpg");
    QVERIFY(h.run([&] { h.client.PutFile(); }));
    QVERIFY(readFile(server.path("big_picture.jpg")) == bytes);
    QVERIFY(!h.progress.isEmpty());
    const auto last = h.progress.last();
    // The last OnProgress carries bytes sent and total size, both equal to the file size, and then
    // the remote name.
    QCOMPARE(last[0].toLongLong(), bytes.size());
    QCOMPARE(last[1].toLongLong(), bytes.size());
    QCOMPARE(last[2].toString(), "big_picture.jpg");
    const QStringList commands = server.commands();
    const qsizetype stor = commands.indexOf("STOR big_picture.jpg");
    QVERIFY(stor > 0);
    QVERIFY(commands.mid(0, stor).contains("TYPE I"));
    // Exactly one data-channel setup: EPSV for a passive transfer, PORT for an active one.
    QVERIFY(commands.mid(0, stor).filter(passive ? "EPSV" : "PORT").size() == 1);
  }

  void listsAFolder_data() { servers_data(); }
  void listsAFolder() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    writeFile(server.path("one.jpg"), "1");
    // disk is the server's folder on the local file system, so the files appear in the listing.
    QDir(server.disk).mkdir("two");
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    QVERIFY(h.run([&] { h.client.ListDir(server.remote); }));
    QCOMPARE(h.listings.size(), 1);
    const QString listing = h.listings[0][0].toString();
    // The second argument flags success, and the third names the folder that was listed.
    QVERIFY(h.listings[0][1].toBool());
    QCOMPARE(h.listings[0][2].toString(), server.remote);
    // The patterns require lines that start with the type letter and end with the name, with an
    // optional CR before the line end.
    QVERIFY2(listing.contains(QRegularExpression("^-\\S+ .* one\\.jpg\r?$",
                                                 QRegularExpression::MultilineOption)),
             qPrintable(listing));
    QVERIFY(listing.contains(QRegularExpression("^d\\S+ .* two\r?$",
                                                QRegularExpression::MultilineOption)));
    // Listings are fetched in ASCII mode.
    QVERIFY(server.commands().contains("TYPE A"));
  }

  void sendCommandReturnsMultiLineReplies_data() { servers_data(); }
  void sendCommandReturnsMultiLineReplies() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    QString reply;
    // SendCommand returns the final code and puts the whole multi-line reply, joined by CR LF,
    // into reply; more than three lines shows the continuation lines were kept.
    QCOMPARE(h.client.SendCommand("FEAT", reply), 211);
    QVERIFY2(reply.split("\r\n").size() > 3, qPrintable(reply));
    QVERIFY(reply.contains("EPSV"));
    QCOMPARE(h.client.SendCommand("NOOP", reply), 200);
    // An unknown command gives its code back; it is not a control error.
    QCOMPARE(h.client.SendCommand("NO-SUCH-THING", reply), 500);
    QVERIFY(!h.client.Busy());
    QVERIFY(h.client.Connected());
  }

  // EPSV refused, PASV names an address that cannot be reached: the peer address is used.
  void unreachablePassiveAddressIsReplaced() {
    // --no-epsv makes EPSV fail, and --masquerade makes the PASV reply name the given address
    // instead of the server's.
    RealServer server("pyftpdlib", newFolder("server"), {"--no-epsv", "--masquerade", "203.0.113.9"});
    START_SERVER(server);
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    const QString local = QDir(newFolder("local")).absoluteFilePath("a.jpg");
    writeFile(local, "picture");
    h.client.setLocalFile(local);
    h.client.setRemoteFile("a.jpg");
    QVERIFY(h.run([&] { h.client.PutFile(); }));
    QCOMPARE(readFile(server.path("a.jpg")), QByteArray("picture"));
    QVERIFY(h.run([&] { h.client.ListDir(); }));
    QVERIFY(h.listings[0][0].toString().contains("a.jpg"));
    // EPSV is tried once only; every transfer then goes by PASV.
    QCOMPARE(server.commands().filter("EPSV").size(), 1);
    // Two transfers, a put and a listing, each set up with its own PASV.
    QCOMPARE(server.commands().filter("PASV").size(), 2);
    bool named = false;
    // The third argument of OnResponse is the reply text; the PASV reply names the address in
    // comma-separated form.
    for (const auto& r : h.responses) named |= r[2].toString().contains("203,0,113,9");
    QVERIFY(named);
  }

  void callsThatCannotStartRaise() {
    Harness h;
    // True only when the call throws FtpError with the expected number. No exception, or another
    // number, gives false.
    const auto raises = [](int number, const std::function<void()>& call) {
      try {
        call();
      } catch (const FtpError& e) {
        return e.number() == number;
      }
      return false;
    };
    QVERIFY(raises(ftpErrNotConnected, [&] { h.client.MakeDir("x"); }));
    QVERIFY(raises(ftpErrNotConnected, [&] { h.client.PutFile(); }));
    QString reply;
    QVERIFY(raises(ftpErrNotConnected, [&] { h.client.SendCommand("NOOP", reply); }));
    h.client.Disconnect();  // nothing to close: no error

    // The throttled server keeps the put below running while the busy checks are made.
    RealServer server("pyftpdlib", newFolder("server"), {"--throttle", "200000"});
    START_SERVER(server);
    h.bePatient();
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    // A CR LF inside an argument would end the command line and start a second command, so the
    // call is refused before anything is sent.
    QVERIFY(raises(ftpErrBadArgument, [&] { h.client.MakeDir("a\r\nDELE b"); }));
    QVERIFY(raises(ftpErrBadArgument, [&] { h.client.SendCommand("NOOP\nQUIT", reply); }));
    // The embedded DELE never reached the server.
    QVERIFY(!server.commands().contains("DELE b"));

    // A missing local file: an error event, nothing sent, the control stays idle.
    h.client.setLocalFile(newFolder("local") + "/missing.jpg");
    h.client.setRemoteFile("missing.jpg");
    // No exception here; the failure is reported as an event and in LastOperationOk.
    h.client.PutFile();
    QVERIFY(!h.client.Busy());
    QVERIFY(!h.client.LastOperationOk());
    QCOMPARE(h.lastError(), int(ftpErrLocalFile));

    // While a slow transfer runs, the next call is refused as busy.
    const QString local = newFolder("slow") + "/slow.jpg";
    // 600 KiB, enough to still be in transit on the throttled server when the next calls come.
    writeFile(local, randomBytes(600 * 1024, 3));
    h.client.setLocalFile(local);
    h.client.setRemoteFile("slow.jpg");
    h.client.PutFile();
    QVERIFY(h.client.Busy());
    QVERIFY(raises(ftpErrBusy, [&] { h.client.ListDir(); }));
    QVERIFY(raises(ftpErrBusy, [&] { h.client.Connect(); }));
    // Once the put is done it has succeeded, despite the calls refused while it ran.
    QVERIFY(h.settle());
    QVERIFY(h.client.LastOperationOk());
  }

  // Cancel during a put: the transfer stops, the replies stay in step, the connection stays.
  void cancelStopsATransfer_data() { servers_data(); }
  void cancelStopsATransfer() {
    QFETCH(QString, kind);
    // Throttled, so that the 24 MiB put is still running when it is cancelled.
    RealServer server(kind, newFolder("server"), {"--throttle", "1000000"}, 1000000);
    START_SERVER(server);
    Harness h;
    h.bePatient();
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    if (kind == "vsftpd") QVERIFY(h.run([&] { h.client.ChangeDir("pub"); }));
    // Larger than the system's buffers, so that the transfer still runs when it is cancelled.
    const QString local = newFolder("local") + "/big.jpg";
    const QByteArray bytes(24 * 1024 * 1024, 'x');
    writeFile(local, bytes);
    h.client.setLocalFile(local);
    h.client.setRemoteFile("big.jpg");
    h.client.PutFile();
    // Waits until data flows or the put has ended. The Busy check that follows rules out a put
    // that finished before the cancel.
    QTRY_VERIFY_WITH_TIMEOUT(!h.progress.isEmpty() || !h.client.Busy(), ClientHarness::kWaitMs);
    QVERIFY(h.client.Busy());
    h.client.CancelOperation();
    QVERIFY(h.settle());
    QVERIFY(!h.client.LastOperationOk());
    QVERIFY(h.client.Connected());
    // The cancel went to the server as ABOR.
    QVERIFY(server.commands().contains("ABOR"));
    // Only part of the file arrived.
    QVERIFY(readFile(server.path("big.jpg")).size() < bytes.size());
    QString reply;
    QCOMPARE(h.client.SendCommand("NOOP", reply), 200);  // the replies are still in step
    QVERIFY(h.run([&] { h.client.MakeDir("after"); }));
  }

  // Handlers of the control's events may run the event loop (the upload and the explorer wait
  // that way); the transfer that ends meanwhile must end once, whole, and leave the control usable.
  void transferSurvivesHandlersThatRunTheEventLoop_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("event");
    for (const char* operation : {"get", "put"})
      QTest::addRow("%s, progress", operation) << operation << "progress";
    for (const char* operation : {"get", "put", "list"})
      QTest::addRow("%s, replies", operation) << operation << "replies";
  }
  void transferSurvivesHandlersThatRunTheEventLoop() {
    QFETCH(QString, operation);
    QFETCH(QString, event);
    // The transfer's reply comes after the data connection ended, while a handler waits.
    RealServer server("pyftpdlib", newFolder("server"), {"--late-226", "0.1"});
    START_SERVER(server);
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    // Runs a nested event loop for up to 300 ms, in waits of up to 50 ms, while the control is
    // busy, so the transfer can finish inside the handler.
    const auto runEventLoop = [&h] {
      QDeadlineTimer limit(300);
      while (h.client.Busy() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    // With the client as context in its own thread, the handler runs directly inside the signal's
    // emission.
    if (event == "progress")
      QObject::connect(&h.client, &FtpClient::OnProgress, &h.client, runEventLoop);
    else
      QObject::connect(&h.client, &FtpClient::OnResponse, &h.client, runEventLoop);
    // operationFinished must fire exactly once, with true, even though the finish happened within
    // a handler.
    QSignalSpy finished(&h.client, &FtpClient::operationFinished);
    const QByteArray bytes = randomBytes(2 * 1024 * 1024 + 5, 11);
    const QString local = newFolder("local") + "/picture.jpg";
    if (operation == "get") {
      writeFile(server.path("remote.jpg"), bytes);
      h.client.GetFile("remote.jpg", local);
    } else if (operation == "put") {
      writeFile(local, bytes);
      h.client.setLocalFile(local);
      h.client.setRemoteFile("remote.jpg");
      h.client.PutFile();
    } else {
      writeFile(server.path("one.jpg"), "1");
      h.client.ListDir();
    }
    QVERIFY(h.settle());
    // On failure, the message shows the text of the first error.
    QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.value(0).value(1).toString()));
    QCOMPARE(finished.size(), 1);
    QVERIFY(finished[0][0].toBool());
    if (operation == "get") QVERIFY(readFile(local) == bytes);
    if (operation == "put") QVERIFY(readFile(server.path("remote.jpg")) == bytes);
    if (operation == "list") {
      QCOMPARE(h.listings.size(), 1);
      QVERIFY(h.listings[0][0].toString().contains("one.jpg"));
    }
    QString reply;
    // A plain command still gets its own reply, so no stray reply was left waiting.
    QCOMPARE(h.client.SendCommand("NOOP", reply), 200);
  }

  void disconnectSendsQuit() {
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    Harness h;
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
    h.client.Disconnect();
    QVERIFY(!h.client.Connected());
    QTRY_VERIFY_WITH_TIMEOUT(h.replies().contains("QUIT 221"), ClientHarness::kWaitMs);
    // QUIT is the last command the server received.
    QCOMPARE(server.commands().last(), "QUIT");
    QVERIFY(h.errors.isEmpty());
    QVERIFY(h.connectTo(server.address(), server.user, server.password));  // at once again
  }

  // ---- time limits and broken servers ----

  void unreachableHostFailsTheConnect() {
    Harness h;
    // freePort gives a port nobody listens on, so the connection is refused.
    const quint16 closed = freePort();
    QVERIFY(!h.connectTo("127.0.0.1:" + QString::number(closed), "a", "b"));
    QCOMPARE(h.connects.size(), 1);
    QCOMPARE(h.connects[0][0].toInt(), int(ftpErrCannotConnect));
    QVERIFY(!h.connectTo("ftp://:21", "a", "b"));  // no host at all
    QCOMPARE(h.connects.last()[0].toInt(), int(ftpErrCannotConnect));
  }

  void silentServerRunsIntoTheTimeLimit() {
    // The server accepts but never sends a greeting.
    ScriptedFtpServer silent("", [](const QString&, const QString&) { return QByteArray(""); });
    Harness h;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!h.connectTo(silent.address(), "a", "b"));
    // The short limits from Harness end the attempt well before 10 s.
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(h.connects.size(), 1);
    QCOMPARE(h.connects[0][0].toInt(), int(ftpErrTimedOut));
    QCOMPARE(h.lastError(), int(ftpErrTimedOut));
    // Usable again: a real server after the silent one.
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    QVERIFY(h.connectTo(server.address(), server.user, server.password));
  }

  void unansweredCommandRunsIntoTheTimeLimit() {
    ScriptedFtpServer mute("220 Hello\r\n", [](const QString& verb, const QString&) {
      return verb == "MKD" ? QByteArray("") : QByteArray();
    });
    Harness h;
    QVERIFY(h.connectTo(mute.address(), "a", "b"));
    // A command timeout fails the operation and closes the connection; later calls throw
    // ftpErrNotConnected until a new connect.
    QVERIFY(!h.run([&] { h.client.MakeDir("x"); }));
    QCOMPARE(h.lastError(), int(ftpErrTimedOut));
    QVERIFY(!h.client.Connected());
    QString reply;
    try {
      h.client.SendCommand("NOOP", reply);
      QFAIL("a closed control must refuse commands");
    } catch (const FtpError& e) {
      QCOMPARE(e.number(), int(ftpErrNotConnected));
    }
    // The same server accepts a fresh connect afterwards.
    QVERIFY(h.connectTo(mute.address(), "a", "b"));
  }

  // The server opens the data connection and then moves nothing: the stall limit ends the
  // listing, the server's 426 keeps the replies in step and the connection stays usable.
  void stalledDataConnectionFailsTheOperation() {
    // The data hook gets the data and control sockets. It sends no data, and answers 426 only when
    // the client drops the data connection.
    ScriptedFtpServer stalled(
        "220 Hello\r\n",
        [](const QString& verb, const QString&) {
          return verb == "LIST" ? QByteArray("150 Here it comes.\r\n") : QByteArray();
        },
        [](QTcpSocket* data, QTcpSocket* control) {
          QObject::connect(data, &QTcpSocket::disconnected, control,
                           [control] { control->write("426 Transfer aborted.\r\n"); });
        });
    Harness h;
    QVERIFY(h.connectTo(stalled.address(), "a", "b"));
    // Fails after the 1.5 s stall limit set by Harness.
    QVERIFY(!h.run([&] { h.client.ListDir(); }));
    QCOMPARE(h.lastError(), int(ftpErrTimedOut));
    // A failed listing still gives one OnDirList, with false as its second argument.
    QCOMPARE(h.listings.size(), 1);
    QVERIFY(!h.listings[0][1].toBool());
    QVERIFY(h.client.Connected());
    QString reply;
    QCOMPARE(h.client.SendCommand("NOOP", reply), 200);
  }

  void droppedConnectionDuringAPutIsReported() {
    ScriptedFtpServer dropping(
        "220 Hello\r\n",
        [](const QString& verb, const QString&) {
          return verb == "STOR" ? QByteArray("150 Ok to send data.\r\n") : QByteArray();
        },
        [](QTcpSocket* data, QTcpSocket* control) {
          // On the first data bytes to arrive, the server drops both connections at once.
          QObject::connect(data, &QTcpSocket::readyRead, control, [data, control] {
            data->abort();
            control->abort();
          });
        });
    Harness h;
    QVERIFY(h.connectTo(dropping.address(), "a", "b"));
    const QString local = newFolder("local") + "/a.jpg";
    const QByteArray bytes = randomBytes(8 * 1024 * 1024, 1);
    writeFile(local, bytes);
    h.client.setLocalFile(local);
    h.client.setRemoteFile("a.jpg");
    QVERIFY(!h.run([&] { h.client.PutFile(); }));
    QVERIFY(!h.client.Connected());
    // Either error is accepted; which one is raised depends on which socket notices the drop
    // first.
    QVERIFY(h.lastError() == ftpErrConnectionLost || h.lastError() == ftpErrDataConnection);
    QCOMPARE(readFile(local), bytes);  // the local file is untouched
  }

  // A reply sent one byte at a time still has to be complete within the reply limit.
  void tricklingReplyRunsIntoTheTimeLimit() {
    ScriptedFtpServer* server = nullptr;
    QTimer trickle;
    QByteArray rest;
    // MKD gets no answer at once. Instead, the timer writes the 18-byte reply one byte every 200
    // ms, so the whole reply would take 3.6 s while each single byte arrives well inside the 1.5 s
    // limit.
    ScriptedFtpServer slow("220 Hello\r\n", [&](const QString& verb, const QString&) {
      if (verb != "MKD") return QByteArray();
      rest = "257 \"x\" created.\r\n";
      trickle.start(200);
      return QByteArray("");
    });
    // The timer handler needs the server object, which can only be pointed to once it is built.
    server = &slow;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
      // Stops when the reply is fully sent or when no control connection remains.
      if (rest.isEmpty() || !server->lastControl()) return trickle.stop();
      server->lastControl()->write(rest.left(1));
      rest.remove(0, 1);
    });
    Harness h;
    QVERIFY(h.connectTo(slow.address(), "a", "b"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!h.run([&] { h.client.MakeDir("x"); }));
    // The 1.5 s reply limit, counted for the whole reply, ends the command long before 3.6 s.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(h.lastError(), int(ftpErrTimedOut));
    QVERIFY(!h.client.Connected());
  }

  // A server that answers a command with a preliminary reply again and again, and never with a
  // final one: the reply limit still ends the command, whichever command it is.
  void repeatedPreliminaryRepliesRunIntoTheTimeLimit() {
    QTimer stillWorking;
    ScriptedFtpServer* server = nullptr;
    ScriptedFtpServer busy("220 Hello\r\n", [&](const QString& verb, const QString&) {
      if (verb != "CWD" && verb != "DELE") return QByteArray();
      // A fresh 150 every 300 ms, always inside the 1.5 s limit. The limit therefore has to count
      // from the command, not from the last preliminary reply.
      stillWorking.start(300);
      return QByteArray("150 Still working.\r\n");
    });
    server = &busy;
    QObject::connect(&stillWorking, &QTimer::timeout, [&] {
      if (server->lastControl()) server->lastControl()->write("150 Still working.\r\n");
    });
    const std::vector<std::pair<QString, std::function<void(FtpClient&)>>> commands = {
        {"CWD", [](FtpClient& c) { c.ChangeDir("slow"); }},
        {"DELE", [](FtpClient& c) { c.DeleteFile("slow.jpg"); }},
    };
    for (const auto& [verb, call] : commands) {
      // A new Harness for each verb, since the previous one ended disconnected.
      Harness h;
      QVERIFY(h.connectTo(busy.address(), "a", "b"));
      QElapsedTimer clock;
      clock.start();
      QVERIFY(!h.run([&] { call(h.client); }));
      // Stopped so that the next verb starts without leftover 150 lines.
      stillWorking.stop();
      QVERIFY2(clock.elapsed() < 4000, qPrintable(verb + ": " + QString::number(clock.elapsed())));
      QCOMPARE(h.lastError(), int(ftpErrTimedOut));
      // The error text names the verb that went unanswered.
      QCOMPARE(h.errors.last()[1].toString(), "No reply to " + verb + " within the time limit.");
      QVERIFY(!h.client.Connected());
    }
  }

  // A server that answers with preliminary replies by the hundred thousand (2 MB of "150 x"),
  // at login and to a command: the control stops reading at once with a protocol error instead
  // of taking them all in or waiting for its time limit.
  void aFloodOfPreliminaryRepliesIsAProtocolError_data() {
    QTest::addColumn<QString>("verb");
    QTest::newRow("login") << "USER";
    QTest::newRow("command") << "DELE";
  }
  void aFloodOfPreliminaryRepliesIsAProtocolError() {
    QFETCH(QString, verb);
    // 7 bytes times 300,000 gives 2,100,000 bytes.
    const QByteArray flood = QByteArray("150 x\r\n").repeated(300000);
    ScriptedFtpServer chatty("220 Hello\r\n", [&](const QString& received, const QString&) {
      return received == verb ? flood : QByteArray();
    });
    Harness h;
    QElapsedTimer clock;
    clock.start();
    if (verb == "USER") {
      QVERIFY(!h.connectTo(chatty.address(), "a", "b"));
      QCOMPARE(h.connects[0][0].toInt(), int(ftpErrProtocol));
    } else {
      QVERIFY(h.connectTo(chatty.address(), "a", "b"));
      QVERIFY(!h.run([&] { h.client.DeleteFile("x.jpg"); }));
    }
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(h.lastError(), int(ftpErrProtocol));
    QCOMPARE(h.errors.last()[1].toString(), "The server sent more than 20 preliminary replies to " + verb + ".");
    // 21 preliminary replies were taken in: the 21st exceeds the limit of 20, and reading stops
    // there.
    QCOMPARE(h.replies().filter(verb + " 150").size(), 21);
    QVERIFY(!h.client.Connected());
  }

  // A listing larger than the limit is cut off: a clear error, no text kept, and the replies
  // stay in step.
  void listingOverTheLimitFails() {
    // 32 MiB sent against the 1 MiB limit set below.
    constexpr qsizetype kSent = 32 * 1024 * 1024;
    ScriptedFtpServer flood(
        "220 Hello\r\n",
        [](const QString& verb, const QString&) {
          return verb == "LIST" ? QByteArray("150 Here it comes.\r\n") : QByteArray();
        },
        [](QTcpSocket* data, QTcpSocket* control) {
          const QByteArray line = "-rw-r--r-- 1 a a 1 Jan  1 00:00 name\r\n";
          // Each line is 38 bytes, so a chunk of 2000 lines is 76,000 bytes, and about 442 chunks
          // reach kSent.
          const QByteArray chunk = line.repeated(2000);
          // Shared, because each lambda below holds its own copy of the pointer but must see the
          // same count.
          auto sent = std::make_shared<qsizetype>(0);
          // Writes one chunk per bytesWritten. Once kSent is reached and the buffer has drained,
          // it closes the data connection and sends 226.
          const auto more = [=] {
            if (data->state() != QAbstractSocket::ConnectedState) return;
            if (*sent >= kSent) {
              if (data->bytesToWrite() == 0) {
                data->disconnectFromHost();
                control->write("226 Done.\r\n");
              }
              return;
            }
            data->write(chunk);
            *sent += chunk.size();
          };
          QObject::connect(data, &QTcpSocket::bytesWritten, data, more);
          // A client that cuts the data connection early gets 426 instead of 226.
          QObject::connect(data, &QTcpSocket::disconnected, control, [=] {
            if (*sent < kSent) control->write("426 Transfer aborted.\r\n");
          });
          more();
        });
    Harness h;
    FtpSettings small = h.client.settings();
    small.listingLimitBytes = 1024 * 1024;
    h.client.setSettings(small);
    QVERIFY(h.connectTo(flood.address(), "a", "b"));
    QVERIFY(!h.run([&] { h.client.ListDir(); }));
    QCOMPARE(h.lastError(), int(ftpErrTooLarge));
    QCOMPARE(h.listings.size(), 1);
    // No partial text is handed over on failure.
    QCOMPARE(h.listings[0][0].toString(), QString());
    QVERIFY(!h.listings[0][1].toBool());
    QString reply;
    QCOMPARE(h.client.SendCommand("NOOP", reply), 200);
  }

  // A PASV reply that names another public host: the data connection still goes to the host the
  // control connection is with. The test plays both hosts on a network of its own.
  void passiveAddressOfAnotherHostIsNotFollowed() {
    PrivateNetwork network({"198.51.100.7", "203.0.113.9"});
    // The test is skipped when the addresses cannot be set up on this machine.
    if (!network.ready()) QSKIP(qPrintable(network.error()));
    QTcpServer thirdHost;
    QVERIFY(thirdHost.listen(QHostAddress("203.0.113.9"), 0));
    int steered = 0;
    // Counts any connection that reaches the third host, and drops it.
    QObject::connect(&thirdHost, &QTcpServer::newConnection, [&] {
      ++steered;
      thirdHost.nextPendingConnection()->abort();
    });
    ScriptedFtpServer server(
        "220 Hello\r\n",
        [](const QString& verb, const QString&) {
          if (verb == "EPSV") return QByteArray("502 No EPSV here.\r\n");
          return verb == "LIST" ? QByteArray("150 Here it comes.\r\n") : QByteArray();
        },
        [](QTcpSocket* data, QTcpSocket* control) {
          data->write("-rw-r--r-- 1 a a 1 Jan  1 00:00 arrived.jpg\r\n");
          data->disconnectFromHost();
          control->write("226 Done.\r\n");
        },
        QHostAddress("198.51.100.7"));
    // The PASV reply names the third host and its port.
    server.namePassiveAddress(QHostAddress("203.0.113.9"), thirdHost.serverPort());
    Harness h;
    QVERIFY(h.connectTo(server.address(), "a", "b"));
    QVERIFY(h.run([&] { h.client.ListDir(); }));
    QVERIFY(h.listings[0][0].toString().contains("arrived.jpg"));
    QVERIFY(server.commands().contains("PASV"));
    // Nothing reached the named host, yet the listing arrived, so the data connection went to the
    // control connection's host.
    QCOMPARE(steered, 0);
  }

  void garbageFromTheServerClosesTheConnection() {
    // A greeting without a reply code.
    ScriptedFtpServer garbage("HELLO THERE\r\n", [](const QString&, const QString&) {
      return QByteArray();
    });
    Harness h;
    QVERIFY(!h.connectTo(garbage.address(), "a", "b"));
    // An unreadable greeting counts as a failed connect.
    QCOMPARE(h.connects[0][0].toInt(), int(ftpErrCannotConnect));
  }
};

// A test main without a GUI application, enough for sockets, processes and timers.
QTEST_GUILESS_MAIN(FtpClientTest)
#include "upload_ftp_client_test.moc"
