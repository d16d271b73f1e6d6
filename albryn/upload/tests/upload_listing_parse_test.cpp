// One folder listed two ways and parsed into the directory model: pyftpdlib's MLSD (its FEAT
// names MLST) and vsftpd's LIST (its FEAT does not). Both must give the same entries.
#include <sys/time.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <ctime>

#include "automation/activation.h"
#include "ftp_client.h"
#include "ftp_features.h"
#include "ftp_test_servers.h"
#include "interfaces/plover.h"
#include "sandbox.h"

using namespace albryn::upload;
using namespace albryn::upload::testing;
using automation::ComPtr;
using automation::Variant;
using automation::WString;

namespace {

// What the model holds of one entry, as the comparison needs it.
struct Listed {
  std::int32_t attrib = 0, size = 0;
  QString date, time;
};

// The folder both servers list: a folder and files with spaces and pattern characters, a
// non-ASCII name, a sparse file above 4 GB and a file from 1998.
void fillFolder(const QString& folder) {
  QDir dir(folder);
  QVERIFY(dir.mkdir("sub dir"));
  for (const char* name : {"a b  c.txt", "(x)[y]+z*.dat", "fête.jpg", "old.txt"})
    writeFile(dir.absoluteFilePath(QString::fromUtf8(name)), "hello");
  QFile big(dir.absoluteFilePath("big5g.iso"));
  QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(5LL << 30));
  const timeval old[2] = {{915000000, 0}, {915000000, 0}};
  QVERIFY(::utimes(QFile::encodeName(dir.absoluteFilePath("old.txt")).constData(), old) == 0);
}

bool settle(FtpClient& client) {
  QDeadlineTimer deadline(20000);
  while (client.Busy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return !client.Busy();
}

// Connects anonymously, asks FEAT, lists path by MLSD when the server offers it and by LIST
// otherwise; the listing text, and in machine whether MLSD was used.
QString listing(const QString& address, const QString& path, bool& machine) {
  FtpClient client;
  QString text;
  QObject::connect(&client, &FtpClient::OnDirList, [&](const QString& listed, bool complete, const QString&) {
    if (complete) text = listed;
  });
  client.setHost(address);
  client.setUserName("anonymous");
  client.setPassword("tester@example.org");
  client.Connect();
  if (!settle(client) || !client.Connected()) return {};
  QString reply;
  machine = client.SendCommand("FEAT", reply) == 211 && listsForMachines(featureLines(reply));
  machine ? client.ListDirMachine(path) : client.ListDir(path);
  settle(client);
  return text;
}

// The listing parsed for a Unix host, by name.
QMap<QString, Listed> parsed(const QString& text) {
  using namespace kestrel;
  auto model = automation::createObject<IKestrel>(CLSID_CKestrel.toString());
  auto parser = automation::createObject<plover::IPlover>(plover::CLSID_CPlover.toString());
  model->put_RemoteHost(u"host");
  model->put_HostType(3);
  model->put_CurrentPath(u"/");
  parser->putref_Kestrel(model.get());
  WString reply(text.toStdU16String());
  QMap<QString, Listed> out;
  ComPtr<IFolder> folder;
  ComPtr<IFiles> files;
  std::int32_t n = 0;
  if (parser->ParseDirList(&reply) != automation::S_OK || model->get_CurFtpFolder(folder.put()) != automation::S_OK ||
      folder->get_colFiles(files.put()) != automation::S_OK || files->get_Count(&n) != automation::S_OK)
    return out;
  for (std::int32_t i = 1; i <= n; ++i) {
    ComPtr<IFile> file;
    files->get_item(Variant::i4(i), file.put());
    WString name, date, time;
    Listed entry;
    file->get_Name(&name);
    file->get_sDate(&date);
    file->get_sTime(&time);
    file->get_AttribFlags(&entry.attrib);
    file->get_Size(&entry.size);
    entry.date = QString::fromStdU16String(date.str());
    entry.time = QString::fromStdU16String(time.str());
    out.insert(QString::fromStdU16String(name.str()), entry);
  }
  return out;
}

}  // namespace

class ListingParseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY})
      albryn::testing::registerComponentLibrary(library);
    // vsftpd lists in UTC; so does MLSD, which the parser shows in local time.
    qputenv("TZ", "UTC0");
    ::tzset();
  }

  void machineAndUnixListingsAgree() {
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("server").string());
    Vsftpd vsftpd(folder);
    if (!vsftpd.running()) QSKIP(qPrintable("vsftpd cannot start here: " + vsftpd.error()));
    fillFolder(vsftpd.upload());
    PyFtpServer py(vsftpd.upload(), "", "");
    QVERIFY2(py.running(), qPrintable(py.error()));

    bool pyMachine = false, vsftpdMachine = true;
    const QString mlsd = listing(py.address(), "/", pyMachine);
    const QString list = listing(vsftpd.address(), "/pub", vsftpdMachine);
    QVERIFY(pyMachine);
    QVERIFY(!vsftpdMachine);
    QVERIFY2(mlsd.contains("type=dir;"), qPrintable(mlsd));

    const QMap<QString, Listed> byMachine = parsed(mlsd), byLines = parsed(list);
    QCOMPARE(byMachine.keys(), byLines.keys());
    QCOMPARE(byMachine.size(), 6);
    for (auto it = byLines.cbegin(); it != byLines.cend(); ++it) {
      const Listed& m = byMachine[it.key()];
      const Listed& l = it.value();
      QVERIFY2(m.attrib == l.attrib && m.size == l.size && m.date == l.date, qPrintable(it.key()));
      // LIST shows the time of recent entries only; MLSD always has it.
      if (!l.time.isEmpty()) QCOMPARE(m.time, l.time);
    }
    QCOMPARE(byMachine["sub dir"].attrib, kestrel::acIsFolder);
    QCOMPARE(byMachine["big5g.iso"].size, 2147483647);
    QCOMPARE(byMachine["old.txt"].date, QString("12/30/1998"));
  }
};

QTEST_GUILESS_MAIN(ListingParseTest)
#include "upload_listing_parse_test.moc"
